/*
 * Builds and drives two grid pages that edit a DALI gateway's two lookup tables, group to action
 * and action to group. Each page class makes its form, hooks handlers onto the grids and remembers
 * which group or action stands in each row. A choice in a drop-down goes from the grid handler to
 * Choose, then to the unit's setter, and the whole grid is refilled from the unit, so the unit
 * stays the only store of the mapping. Initialise must run before anything that reads the unit or
 * the grids.
 */
#include "QVA_PU_DAL2BMappingTabs.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TPU_DAL2B.h"
#include "TFlashCheckBox.h"
#include "QVA_Named.h"

QVA_REGISTER_CLASS(TcdPU_DAL2BKelvoMapping);
QVA_REGISTER_CLASS(TcdPU_DAL2BDaliMapping);

namespace T = DaliMappingText;

namespace {

// One value does several jobs here: "no action" in the group table, "no group" in the action
// table, the address of an unused entry, and the end of the loops over groups, which therefore run
// from 0 to Unmapped - 1.
constexpr int32_t Unmapped = DaliAddress::Unmapped;
constexpr const char* RampMatchingText =
    "Setting this options will cause the DALI Gateway to change\r\nthe Fade Time of DALI Ballasts each time a "
    "command is mapped to them.\r\nThis will affect the configuration of the DALI network.";
// The columns of the grids.
constexpr int KelvoGroupCol = 0, KelvoActionCol = 1, KelvoStatusCol = 2;
// The first two columns trade places between the grids. Column 0 is the fixed one and column 1 the
// editable one in both, so a handler copied from one page to the other needs its constants changed
// as well.
constexpr int DaliActionCol = 0, DaliGroupCol = 1, DaliStatusCol = 2;

// Owner becomes the QObject parent and so deletes the action. The hint is set twice because a tool
// tip and a status bar read different properties.
QAction* MakeAction(QObject* Owner, const char* Name, const char* Caption, const char* Hint) {
  auto* action = Named(new QAction(Caption, Owner), Name);
  action->setToolTip(Hint);
  action->setStatusTip(Hint);
  action->setProperty("Category", "Groups");
  return action;
}

// "Indirect mapping" is drawn in red wherever it shows.
void ColourIndirectStatus(TAdvStringGrid* Grid, int StatusCol) {
  // The status text itself is the key, so the cell must hold exactly T::Indirect to be coloured.
  // Rows above FixedRows are left out to keep the header in its normal colour. Capturing the raw
  // grid pointer is enough, as the handler is stored in that same grid.
  Grid->OnGetCellTextColor = [Grid, StatusCol](int Col, int Row, QColor& Colour) {
    if (Col == StatusCol && Row >= Grid->FixedRows && Grid->Cells(Col, Row) == T::Indirect) Colour = Qt::red;
  };
}

}  // namespace

// The click handler of the ramp-matching boxes asks this message by its number, so register it
// before a page can be used. The lookup first keeps a second call from registering the number
// twice.
void RegisterDaliMappingMessages() {
  TErrorManager& errors = ErrorManager();
  if (!errors.GetErrorByNumber(DaliRampMatchingMessage, false))
    errors.RegisterError(DaliRampMatchingMessage, DaliRampMatchingMessage, RampMatchingText, false, -1, -1,
                         {"OK", "Cancel"}, mtWarning);
}

// Follows the mapping there and back. If group 5 drives action 12, the result is OK when action 12
// reports to group 5, one way when it reports to none, and indirect when it reports to another
// group, say 7.
std::string KelvoToDaliStatus(TPU_DAL2B* Unit, int32_t Group) {
  const int32_t action = Unit->GetKelvoToDali(Group);
  if (action == Unmapped) return T::NotMapped;
  const int32_t back = Unit->GetDaliToKelvo(action);
  if (back == Unmapped) return T::OneWay;
  return back == Group ? T::OK : T::Indirect;
}

// The same round trip started from the action. If action 12 reports to group 5, it is OK when
// group 5 drives action 12, one way when group 5 drives nothing, and indirect when it drives some
// other action.
std::string DaliToKelvoStatus(TPU_DAL2B* Unit, int32_t Action) {
  const int32_t group = Unit->GetDaliToKelvo(Action);
  if (group == Unmapped) return T::NotMapped;
  const int32_t back = Unit->GetKelvoToDali(group);
  if (back == Action) return T::OK;
  return back == Unmapped ? T::OneWay : T::Indirect;
}

// ---------------------------------------------------------------------------

TfrmPU_DAL2BKelvoMapping::TfrmPU_DAL2BKelvoMapping(QWidget* Parent) : TfrmHint(Parent) {
  // Only the widgets, the menu and the button wiring are made here. What the actions do and what
  // the grid shows is attached later by TcdPU_DAL2BKelvoMapping::Initialise.
  setObjectName("frmPU_DAL2BKelvoMapping");
  auto* layout = new QVBoxLayout(this);
  chkDaliARampMatching = Named(new TFlashCheckBox(this), "chkDaliARampMatching");
  chkDaliARampMatching->setText("Match Ramp Rates from Kelvo to DALI A");
  ComponentHint(chkDaliARampMatching, "Enables matching of ramp rates from Kelvo to DALI Network A");
  chkDaliBRampMatching = Named(new TFlashCheckBox(this), "chkDaliBRampMatching");
  chkDaliBRampMatching->setText("Match Ramp Rates from Kelvo to DALI B");
  ComponentHint(chkDaliBRampMatching, "Enables matching of ramp rates from Kelvo to DALI Network B");
  layout->addWidget(chkDaliARampMatching);
  layout->addWidget(chkDaliBRampMatching);
  gbKelvoToDali = Named(new QGroupBox("Kelvo to DALI Map", this), "gbKelvoToDali");
  auto* box = new QVBoxLayout(gbKelvoToDali);
  grdKelvoToDali = Named(new TAdvStringGrid(gbKelvoToDali), "grdKelvoToDali");
  box->addWidget(grdKelvoToDali, 1);
  auto* buttons = new QHBoxLayout();
  btnNewGroup = Named(new QPushButton(gbKelvoToDali), "btnNewGroup");
  btnEditGroup = Named(new QPushButton(gbKelvoToDali), "btnEditGroup");
  buttons->addWidget(btnNewGroup);
  buttons->addWidget(btnEditGroup);
  buttons->addStretch(1);
  box->addLayout(buttons);
  layout->addWidget(gbKelvoToDali, 1);

  actNewGroup = MakeAction(this, "actNewGroup", "&New Group", "Create new Kelvo Group");
  actEditGroupKelvoToDali = MakeAction(this, "actEditGroupKelvoToDali", "Edit &Group", "Edit selected Kelvo Group");
  actGroupOnKelvoToDali = MakeAction(this, "actGroupOnKelvoToDali", "Group &On", "Turn on selected Group");
  actGroupOffKelvoToDali = MakeAction(this, "actGroupOffKelvoToDali", "Group O&ff", "Turn off selected Group");
  mnuGroupsKelvoToDali = Named(new QMenu(this), "mnuGroupsKelvoToDali");
  mnuGroupsKelvoToDali->addActions({actNewGroup, actEditGroupKelvoToDali, actGroupOnKelvoToDali, actGroupOffKelvoToDali});
  // The custom policy makes the grid emit a signal in place of handling the menu itself. The
  // position arrives in viewport coordinates, hence the mapping through viewport() and not through
  // the grid, whose origin includes the headers and frame.
  grdKelvoToDali->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grdKelvoToDali, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { mnuGroupsKelvoToDali->popup(grdKelvoToDali->viewport()->mapToGlobal(At)); });
  // The buttons hold no logic of their own: a click triggers the action, and a change of the
  // action carries its enabled state back. UpdateActions therefore needs to set the actions only.
  // Text and tool tip are copied once and do not follow later changes.
  for (auto [button, action] : {std::pair{btnNewGroup, actNewGroup}, std::pair{btnEditGroup, actEditGroupKelvoToDali}}) {
    button->setText(action->text());
    button->setToolTip(action->toolTip());
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
  }
}

// Builds two like halves side by side, one per line, from a table of names. As on the Kelvo page,
// behaviour is added later by Initialise.
TfrmPU_DAL2BDaliMapping::TfrmPU_DAL2BDaliMapping(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmPU_DAL2BDaliMapping");
  auto* layout = new QHBoxLayout(this);
  struct TNames {
    const char *Box, *BoxCaption, *Grid, *Mirror, *Disable, *Menu;
    const char *NewGroup, *EditGroup, *GroupOn, *GroupOff, *MirrorAction, *DisableAction;
    const char *MirrorCaption, *MirrorHint, *DisableCaption, *DisableButtonCaption, *DisableHint;
  };
  // The index is the line number used throughout: 0 for line A, 1 for line B. Both halves are on
  // screen together, so the four button captions use different shortcut letters: A and L for the
  // first line, R and M for the second. Keep them distinct when changing a caption.
  const TNames names[2] = {
      {"gbDaliAToKelvo", "DALI A to Kelvo Map", "grdDaliAToKelvo", "btnMirrorMapA", "btnDisableMapA", "mnuGroupsA",
       "actNewGroupA", "actEditGroupA", "actGroupOnA", "actGroupOffA", "actMirrorA", "actDisableA",
       "Mirror Kelvo to D&ALI", "Mirror Kelvo to DALI map for DALI Network A", "&Disable Map A", "Disab&le Map A",
       "Disable mapping of DALI Network A to Kelvo"},
      {"gbDaliBToKelvo", "DALI B to Kelvo Map", "grdDaliBToKelvo", "btnMirrorMapB", "btnDisableMapB", "mnuGroupsB",
       "actNewGroupB", "actEditGroupB", "actGroupOnB", "actGroupOffB", "actMirrorB", "actDisableB",
       "Mi&rror Kelvo to DALI", "Mirror Kelvo to DALI map for DALI Network B", "Disable &Map B", "Disable &Map B",
       "Disable mapping of DALI Network B to Kelvo"}};
  for (int l = 0; l < 2; ++l) {
    const TNames& n = names[l];
    TLineControls& line = Lines[l];
    line.Box = Named(new QGroupBox(n.BoxCaption, this), n.Box);
    auto* box = new QVBoxLayout(line.Box);
    line.Grid = Named(new TAdvStringGrid(line.Box), n.Grid);
    box->addWidget(line.Grid, 1);
    auto* buttons = new QHBoxLayout();
    line.MirrorButton = Named(new QPushButton(line.Box), n.Mirror);
    line.DisableButton = Named(new QPushButton(line.Box), n.Disable);
    buttons->addWidget(line.MirrorButton);
    buttons->addWidget(line.DisableButton);
    buttons->addStretch(1);
    box->addLayout(buttons);
    layout->addWidget(line.Box, 1);

    line.NewGroup = MakeAction(this, n.NewGroup, "&New Group", "Create new Kelvo Group");
    line.EditGroup = MakeAction(this, n.EditGroup, "&Edit Group", "Edit selected Kelvo Group");
    line.GroupOn = MakeAction(this, n.GroupOn, "Group &On", "Turn on selected Group");
    line.GroupOff = MakeAction(this, n.GroupOff, "Group O&ff", "Turn off selected Group");
    line.Mirror = MakeAction(this, n.MirrorAction, n.MirrorCaption, n.MirrorHint);
    line.Disable = MakeAction(this, n.DisableAction, n.DisableCaption, n.DisableHint);
    line.Menu = Named(new QMenu(this), n.Menu);
    line.Menu->addActions({line.NewGroup, line.EditGroup, line.GroupOn, line.GroupOff});
    line.Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // Plain pointer copies for the lambda to hold by value, since it runs long after this pass of
    // the loop has ended.
    TAdvStringGrid* grid = line.Grid;
    QMenu* menu = line.Menu;
    connect(grid, &QWidget::customContextMenuRequested, this,
            [grid, menu](const QPoint& At) { menu->popup(grid->viewport()->mapToGlobal(At)); });
    line.MirrorButton->setText(n.MirrorCaption);
    line.MirrorButton->setToolTip(n.MirrorHint);
    // The button takes its own caption and not the action's, because the two mark different
    // shortcut letters for line A.
    line.DisableButton->setText(n.DisableButtonCaption);
    line.DisableButton->setToolTip(n.DisableHint);
    connect(line.MirrorButton, &QPushButton::clicked, line.Mirror, &QAction::trigger);
    connect(line.DisableButton, &QPushButton::clicked, line.Disable, &QAction::trigger);
  }
}

// ---------------------------------------------------------------------------

TcdPU_DAL2BMapping::TcdPU_DAL2BMapping() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

// A derived destructor runs before this one and has already deleted its form, so the check boxes
// bound through FUnitLink are gone by the time the links are told.
TcdPU_DAL2BMapping::~TcdPU_DAL2BMapping() { FLinks.Destroying(); }

TDaliActionManager* TcdPU_DAL2BMapping::GetDaliActions() const { return FUnit ? FUnit->GetDaliActions() : nullptr; }

TKELVOApplication* TcdPU_DAL2BMapping::GetDaliApplication() const { return FUnit ? FUnit->GetApplication2() : nullptr; }

// The panel may come with a layout, in which case the form is added to it; a new one gets zero
// margins so that the form reaches the panel's edges.
void TcdPU_DAL2BMapping::Embed(QWidget* Panel, QWidget* Form) {
  if (!Panel->layout()) {
    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  Panel->layout()->addWidget(Form);
  InitialiseFormAsTab(Form);
  Panel->setVisible(true);
  Form->setVisible(true);
}

// Headers and Widths are read in parallel, so Widths needs at least one entry per header. The
// number of headers also sets the number of columns.
void TcdPU_DAL2BMapping::PrepareGrid(TAdvStringGrid* Grid, const std::vector<std::string>& Headers,
                                     const std::vector<int>& Widths) {
  PrepareAdvStringGridAppearance(Grid);
  Grid->SetColCount(static_cast<int>(Headers.size()));
  // One header row and one body row to begin with, so that a body row remains once the first is
  // fixed. The populate methods set the real count.
  Grid->SetRowCount(2);
  Grid->FixedRows = 1;
  Grid->FixedCols = 1;
  QPalette palette = Grid->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
  Grid->setPalette(palette);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                        QAbstractItemView::EditKeyPressed);
  // A click in a cell opens its drop-down at once.
  QObject::connect(Grid, &QAbstractItemView::clicked, Grid, [Grid](const QModelIndex& Index) {
    // Cells without an editor are passed over here, so a click on a group name or a status merely
    // selects the row.
    if (Grid->CanEditCell(Index.column(), Index.row()) && Grid->EditorTypeOf(Index.column(), Index.row()) != edNone)
      Grid->edit(Index);
  });
  for (size_t c = 0; c < Headers.size(); ++c) {
    Grid->SetCells(static_cast<int>(c), 0, Headers[c]);
    Grid->SetColWidths(static_cast<int>(c), Widths[c]);
  }
}

// Null has several causes: no unit, no application, an unmapped address, or an address for which
// the lookup finds no group. Callers treat them alike.
TKelvoGroup* TcdPU_DAL2BMapping::GroupByAddress(int32_t Address) const {
  TKELVOApplication* application = GetDaliApplication();
  if (!application || Address == Unmapped) return nullptr;
  return application->Groups->FindGroupByAddress(Address, false);
}

// Needs an application that has an address of its own and fewer than 256 groups: at 255 one more
// can be added, at 256 none.
bool TcdPU_DAL2BMapping::CanAddGroup() const {
  TKELVOApplication* application = GetDaliApplication();
  return application && application->GetAddressAsInteger() != Unmapped && application->Groups->GetCount() < 256;
}

// Tests the limit itself and does not rely on the action being disabled. The result stays null
// unless the dialog fills it in, so callers must check it.
TKelvoGroup* TcdPU_DAL2BMapping::AddGroup() {
  if (!CanAddGroup()) return nullptr;
  TKelvoGroup* group = nullptr;
  ExecuteDialog_AddGroup(group, GetDaliApplication(), "New Group");
  return group;
}

// Finds out whether anything happened by comparing the name before and after the dialog. Accepting
// the same name counts as no change, and the callers then skip the refill.
bool TcdPU_DAL2BMapping::RenameGroup(TKelvoGroup* Group) {
  if (!Group) return false;
  const std::string before = Group->TagName->GetAsString();
  ExecuteDialog_RenameGroup(Group, "Edit Group");
  return Group->TagName->GetAsString() != before;
}

// Does nothing without a group or a target level, so the On and Off actions can pass on whatever
// the current row yields. They use 255 for on and 0 for off.
void TcdPU_DAL2BMapping::SetGroupLevel(TKelvoGroup* Group, int32_t Level) {
  if (Group && Group->GetTargetLevel()) Group->GetTargetLevel()->SetValue(Level);
}

// ---------------------------------------------------------------------------
// The Kelvo side

TcdPU_DAL2BKelvoMapping::~TcdPU_DAL2BKelvoMapping() {
  // FForm is a QPointer: if the panel has already deleted the form as its child, it reads null and
  // nothing is deleted twice. Otherwise the handlers go first, because they capture this page and
  // the grid could call them while it is torn down.
  if (FForm) {
    FForm->grdKelvoToDali->ClearHandlers();
    delete FForm;
  }
}

TAdvStringGrid* TcdPU_DAL2BKelvoMapping::GetGrid() const { return FForm ? FForm->grdKelvoToDali : nullptr; }

// Uses FUnit unchecked, as does the setter below, so both may be called only after Initialise has
// been given a unit.
int32_t TcdPU_DAL2BKelvoMapping::GetKelvoToDaliMap(int32_t Group) const { return FUnit->GetKelvoToDali(Group); }

void TcdPU_DAL2BKelvoMapping::SetKelvoToDaliMap(int32_t Group, int32_t Action) { FUnit->SetKelvoToDali(Group, Action); }

// Row 0 is the header, so row 1 is FRowGroups[0]. The bounds test also covers the -1 that
// currentIndex().row() gives when nothing is selected.
TKelvoGroup* TcdPU_DAL2BKelvoMapping::GroupInRow(int Row) const {
  return Row >= 1 && Row <= static_cast<int>(FRowGroups.size()) ? FRowGroups[size_t(Row - 1)] : nullptr;
}

// The order matters: the unit is stored first because the handlers and the refill read it, the
// link gets its object before the check boxes are bound through it, and the grid is filled last,
// once its columns and handlers are in place.
void TcdPU_DAL2BKelvoMapping::Initialise(QWidget* Panel, TPU_DAL2B* Unit) {
  FUnit = Unit;
  FForm = new TfrmPU_DAL2BKelvoMapping(Panel);
  Embed(Panel, FForm);
  FUnitLink->SetFlashObject(Unit);
  PrepareFlashCheckbox(FForm->chkDaliARampMatching, FUnitLink, "DaliARampMatching", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkDaliBRampMatching, FUnitLink, "DaliBRampMatching", "", false, umChange);
  for (TFlashCheckBox* box : {FForm->chkDaliARampMatching, FForm->chkDaliBRampMatching})
    QObject::connect(box, &QCheckBox::clicked, FForm, [box](bool Checked) {
      // Only an answer of 1 keeps the tick. The handler listens to clicked, which setChecked does
      // not emit, so taking the tick back does not ask the question again, and neither does
      // loading a value into the box.
      if (Checked && QVAError(DaliRampMatchingMessage) != 1) box->setChecked(false);
    });

  TAdvStringGrid* grid = FForm->grdKelvoToDali;
  PrepareGrid(grid, {"Kelvo Group", "DALI Action", "Status"}, {120, 100, 92});
  ColourIndirectStatus(grid, KelvoStatusCol);
  // These handlers take Row before Col, while the colour and combo handlers take the column first.
  // Both are int, so a swap compiles without complaint.
  grid->OnCanEditCell = [](int Row, int Col, bool& CanEdit) { CanEdit = Row >= 1 && Col == KelvoActionCol; };
  // Builds the drop-down afresh each time the grid asks, so new or renamed actions show up. The
  // list follows the action manager's order, and its entry with the unmapped address is what
  // supplies "<Unused>" here.
  grid->OnGetEditorType = [this, grid](int Row, int Col, TGridEditorType& Editor) {
    Editor = edNone;
    if (Row < 1 || Col != KelvoActionCol || !GroupInRow(Row)) return;
    Editor = edComboList;
    TDaliActionManager* actions = GetDaliActions();
    for (int i = 0; i < actions->GetCount(); ++i) {
      TDaliAction* action = actions->GetItem(i);
      grid->AddComboString(action->GetAddressAsInteger() == Unmapped ? T::Unused : action->TagName->GetAsString());
    }
    grid->AddComboString(T::Default);
    // Preselects by text, which works because the refill writes the cell from the same tag names
    // and the same "<Unused>" as the entries.
    grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
  };
  grid->OnComboChange = [this](int, int Row, int, const std::string& Choice) { Choose(Row, Choice); };
  grid->OnCellChanging = [this](int, int) { UpdateActions(); };

  QObject::connect(FForm->actNewGroup, &QAction::triggered, FForm, [this] {
    TKelvoGroup* group = AddGroup();
    if (!group) return;
    // The refill must come before the search, since it rebuilds and sorts FRowGroups. A new group
    // found at index 3 stands in row 4; one that is not listed gives row 0.
    PopulateKelvoToDaliMappingGrid();
    const auto at = std::find(FRowGroups.begin(), FRowGroups.end(), group);
    const int row = at == FRowGroups.end() ? 0 : int(at - FRowGroups.begin()) + 1;
    GetGrid()->setCurrentIndex(GetGrid()->Model()->index(row, KelvoGroupCol));
  });
  QObject::connect(FForm->actEditGroupKelvoToDali, &QAction::triggered, FForm, [this] {
    if (RenameGroup(GroupInRow(GetGrid()->currentIndex().row()))) PopulateKelvoToDaliMappingGrid();
  });
  QObject::connect(FForm->actGroupOnKelvoToDali, &QAction::triggered, FForm,
                   [this] { SetGroupLevel(GroupInRow(GetGrid()->currentIndex().row()), 255); });
  QObject::connect(FForm->actGroupOffKelvoToDali, &QAction::triggered, FForm,
                   [this] { SetGroupLevel(GroupInRow(GetGrid()->currentIndex().row()), 0); });
  PopulateKelvoToDaliMappingGrid();
}

void TcdPU_DAL2BKelvoMapping::RefreshTab() {
  if (FForm) PopulateKelvoToDaliMappingGrid();
}

// Called after each refill and from the grid's cell change handler. The three group actions follow
// the current row, so they go grey on the header or with no selection, while "New Group" depends
// on the application alone.
void TcdPU_DAL2BKelvoMapping::UpdateActions() {
  if (!FForm) return;
  FForm->actNewGroup->setEnabled(FUnit && CanAddGroup());
  const bool onGroup = GroupInRow(GetGrid()->currentIndex().row()) != nullptr;
  for (QAction* action : {FForm->actEditGroupKelvoToDali, FForm->actGroupOnKelvoToDali, FForm->actGroupOffKelvoToDali})
    action->setEnabled(onGroup);
}

void TcdPU_DAL2BKelvoMapping::PopulateKelvoToDaliMappingGrid() {
  TAdvStringGrid* grid = GetGrid();
  TKELVOApplication* application = GetDaliApplication();
  // The row list is rebuilt from nothing, so without an application the grid shrinks to its
  // header. FRowGroups holds plain pointers to the application's groups and is valid only until
  // that set changes; whatever adds a group must refill.
  FRowGroups.clear();
  if (application) {
    // Every mapped group is listed, so a table read from the unit shows whole.
    for (int32_t g = 0; g < Unmapped; ++g)
      if (FUnit->GetKelvoToDali(g) != Unmapped) application->Groups->FindGroupByAddress(g, true);
    for (int i = 0; i < application->Groups->GetCount(); ++i) {
      // A group the installation does not hold is listed only while mapped.
      TKelvoGroup* group = application->Groups->GetItem(i);
      const int32_t g = group->GetAddressAsInteger();
      // The unmapped test stands first so that the table is not asked about an address that means
      // "none".
      if (g != Unmapped && (group->GetExistsInInstallation() || FUnit->GetKelvoToDali(g) != Unmapped))
        FRowGroups.push_back(group);
    }
    // Sorting by address gives a steady order, whatever order the groups were added in.
    std::stable_sort(FRowGroups.begin(), FRowGroups.end(), [](TKelvoGroup* A, TKelvoGroup* B) {
      return A->GetAddressAsInteger() < B->GetAddressAsInteger();
    });
  }
  grid->BeginUpdate();
  grid->SetRowCount(static_cast<int>(FRowGroups.size()) + 1);
  TDaliActionManager* actions = GetDaliActions();
  for (size_t i = 0; i < FRowGroups.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const int32_t address = FRowGroups[i]->GetAddressAsInteger();
    const int32_t mapped = FUnit->GetKelvoToDali(address);
    // The result is also null when the table holds an address the action manager does not know.
    // Such a row then reads "<Unused>" and "Not mapped", like one with no mapping.
    TDaliAction* action = mapped == Unmapped ? nullptr : actions->DaliActionByAddress(mapped);
    grid->SetCells(KelvoGroupCol, row, FRowGroups[i]->GetChooserText());
    grid->SetCells(KelvoActionCol, row, action ? action->TagName->GetAsString() : T::Unused);
    grid->SetCells(KelvoStatusCol, row, action ? KelvoToDaliStatus(FUnit, address) : T::NotMapped);
  }
  grid->EndUpdate();
  // The rows may have moved under the selection, so the enabled states are worked out again for
  // the group now in the current row.
  UpdateActions();
}

// The bracketed entries are compared before the tag names, so they win over an action with the
// same name. Text that matches nothing leaves the table alone. After a change the whole grid is
// refilled, not one row, because the setter may clear the action from another group's row.
void TcdPU_DAL2BKelvoMapping::Choose(int Row, const std::string& Choice) {
  TKelvoGroup* group = GroupInRow(Row);
  if (!group) return;
  const int32_t address = group->GetAddressAsInteger();
  if (Choice == T::Unused) {
    SetKelvoToDaliMap(address, Unmapped);
  } else if (Choice == T::Default) {
    SetKelvoToDaliMap(address, FUnit->GetDefaultKelvoToDali(address));
  } else if (TDaliAction* action = GetDaliActions()->DaliActionByTagName(Choice)) {
    SetKelvoToDaliMap(address, action->GetAddressAsInteger());
  } else {
    return;
  }
  PopulateKelvoToDaliMappingGrid();
}

// ---------------------------------------------------------------------------
// The DALI side

TcdPU_DAL2BDaliMapping::~TcdPU_DAL2BDaliMapping() {
  // Both grids hold handlers that capture this page, so both are cleared before the form goes. As
  // on the Kelvo page, the form may already have been deleted with its panel.
  if (FForm) {
    for (auto& line : FForm->Lines) line.Grid->ClearHandlers();
    delete FForm;
  }
}

TAdvStringGrid* TcdPU_DAL2BDaliMapping::GetGrid(int Line) const { return FForm ? FForm->Lines[Line].Grid : nullptr; }

int32_t TcdPU_DAL2BDaliMapping::GetDaliToKelvoMap(int32_t Action) const { return FUnit->GetDaliToKelvo(Action); }

void TcdPU_DAL2BDaliMapping::SetDaliToKelvoMap(int32_t Action, int32_t Group) { FUnit->SetDaliToKelvo(Action, Group); }

// Gives an address and not an index: row 1 yields the first address collected for that line. -1
// stands for the header, no selection, or a blank row; action addresses start at 0, so callers
// test for less than 0.
int32_t TcdPU_DAL2BDaliMapping::ActionInRow(int Line, int Row) const {
  const std::vector<int32_t>& rows = FRowActions[Line];
  return Row >= 1 && Row <= static_cast<int>(rows.size()) ? rows[size_t(Row - 1)] : -1;
}

// Null also when the action reports to a group the application does not hold. The row still shows
// the number then, but editing and switching are disabled.
TKelvoGroup* TcdPU_DAL2BDaliMapping::GroupInRow(int Line, int Row) const {
  const int32_t action = ActionInRow(Line, Row);
  return action < 0 ? nullptr : GroupByAddress(FUnit->GetDaliToKelvo(action));
}

// Needs a unit that is not null, since the refill at the end uses its action manager straight
// away. The setup runs once per line, and each lambda captures l by value; by reference they would
// all see the counter after the loop.
void TcdPU_DAL2BDaliMapping::Initialise(QWidget* Panel, TPU_DAL2B* Unit) {
  FUnit = Unit;
  FForm = new TfrmPU_DAL2BDaliMapping(Panel);
  Embed(Panel, FForm);
  FUnitLink->SetFlashObject(Unit);
  for (int l = 0; l < 2; ++l) {
    TfrmPU_DAL2BDaliMapping::TLineControls& line = FForm->Lines[l];
    TAdvStringGrid* grid = line.Grid;
    PrepareGrid(grid, {"DALI Action", "Kelvo Group", "Status"}, {100, 120, 92});
    ColourIndirectStatus(grid, DaliStatusCol);
    grid->OnCanEditCell = [](int Row, int Col, bool& CanEdit) { CanEdit = Row >= 1 && Col == DaliGroupCol; };
    grid->OnGetEditorType = [this, grid, l](int Row, int Col, TGridEditorType& Editor) {
      Editor = edNone;
      if (Row < 1 || Col != DaliGroupCol || ActionInRow(l, Row) < 0) return;
      Editor = edComboList;
      bool unusedListed = false;
      if (TKELVOApplication* application = GetDaliApplication()) {
        // The group now mapped is handed to ChooserGroups and later marked as the selected object,
        // so the drop-down opens on it even if another entry reads the same.
        const int32_t mapped = FUnit->GetDaliToKelvo(ActionInRow(l, Row));
        TKelvoGroup* current = mapped != Unmapped ? application->Groups->FindGroupByAddress(mapped, false) : nullptr;
        std::vector<TKelvoGroup*> groups = application->Groups->ChooserGroups(current);
        std::stable_sort(groups.begin(), groups.end(), [](TKelvoGroup* A, TKelvoGroup* B) {
          return A->GetAddressAsInteger() < B->GetAddressAsInteger();
        });
        for (TKelvoGroup* group : groups) {
          const bool unused = group->GetAddressAsInteger() == Unmapped;
          // Each entry carries its group: one a user named like a missing
          // group reads the same as that one.
          grid->AddComboStringObject(unused ? T::Unused : group->GetChooserText(), group);
          unusedListed = unusedListed || unused;
        }
        grid->ComboSelectedObject = current;
      }
      // The chooser list may already hold a group with the unmapped address, shown as "<Unused>".
      // The flag keeps that entry from appearing twice and makes sure it is there once even
      // without an application.
      if (!unusedListed) grid->AddComboString(T::Unused);
      grid->AddComboString(T::Mirror);
      grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
    };
    // Entries added as plain text, such as the mirror entry, carry no group. Chosen is then null
    // and Choose decides by the text.
    grid->OnComboChange = [this, l, grid](int, int Row, int ItemIndex, const std::string& Choice) {
      Choose(l, Row, Choice, dynamic_cast<TKelvoGroup*>(grid->ComboObject(ItemIndex)));
    };
    grid->OnCellChanging = [this, l](int, int) { UpdateActions(l); };
    QObject::connect(line.NewGroup, &QAction::triggered, FForm, [this, l] {
      // The row is read before the dialog opens, so the new group goes to the action that was
      // current when the command was given.
      const int row = GetGrid(l)->currentIndex().row();
      TKelvoGroup* group = AddGroup();
      if (!group) return;
      // The current action reports to the new group.
      if (ActionInRow(l, row) >= 0) SetDaliToKelvoMap(ActionInRow(l, row), group->GetAddressAsInteger());
      PopulateDaliToKelvoMappingGrid();
    });
    QObject::connect(line.EditGroup, &QAction::triggered, FForm, [this, l] {
      if (RenameGroup(GroupInRow(l, GetGrid(l)->currentIndex().row()))) PopulateDaliToKelvoMappingGrid();
    });
    QObject::connect(line.GroupOn, &QAction::triggered, FForm,
                     [this, l] { SetGroupLevel(GroupInRow(l, GetGrid(l)->currentIndex().row()), 255); });
    QObject::connect(line.GroupOff, &QAction::triggered, FForm,
                     [this, l] { SetGroupLevel(GroupInRow(l, GetGrid(l)->currentIndex().row()), 0); });
    QObject::connect(line.Mirror, &QAction::triggered, FForm, [this, l] { MirrorLine(l); });
    QObject::connect(line.Disable, &QAction::triggered, FForm, [this, l] { DisableLine(l); });
  }
  PopulateDaliToKelvoMappingGrid();
}

void TcdPU_DAL2BDaliMapping::RefreshTab() {
  if (FForm) PopulateDaliToKelvoMappingGrid();
}

// Sets the group actions of one line from that line's own current row. Mirror and Disable are left
// as they are, since they act on the whole line and need no selection.
void TcdPU_DAL2BDaliMapping::UpdateActions(int Line) {
  if (!FForm) return;
  const TfrmPU_DAL2BDaliMapping::TLineControls& line = FForm->Lines[Line];
  line.NewGroup->setEnabled(FUnit && CanAddGroup());
  const bool onGroup = GroupInRow(Line, line.Grid->currentIndex().row()) != nullptr;
  for (QAction* action : {line.EditGroup, line.GroupOn, line.GroupOff}) action->setEnabled(onGroup);
}

// Line A is every action before "DALI B Unit 0", line B every action from
// it on but "Unused". Each line has a row for its "Off" action too.
void TcdPU_DAL2BDaliMapping::PopulateDaliToKelvoMappingGrid() {
  // The split goes by position in the manager's list, not by address. If the first unit of network
  // B is at index 80, items 0 to 79 go to line A and the rest to line B; a negative index puts
  // everything in line A.
  TDaliActionManager* actions = GetDaliActions();
  const int first = actions->GetDaliNetworkBFirstUnitIndex();
  const int lineB = first < 0 ? actions->GetCount() : first;
  FRowActions[0].clear();
  FRowActions[1].clear();
  for (int i = 0; i < actions->GetCount(); ++i) {
    const int32_t address = actions->GetItem(i)->GetAddressAsInteger();
    if (address != Unmapped) FRowActions[i < lineB ? 0 : 1].push_back(address);
  }
  for (int l = 0; l < 2; ++l) {
    TAdvStringGrid* grid = GetGrid(l);
    grid->BeginUpdate();
    // At least two rows are kept, so a line without actions still has a body row below the fixed
    // header. ActionInRow gives -1 for that row, which keeps it from being edited.
    grid->SetRowCount(std::max<int>(2, static_cast<int>(FRowActions[l].size()) + 1));
    for (size_t i = 0; i < FRowActions[l].size(); ++i) {
      const int row = static_cast<int>(i) + 1;
      const int32_t address = FRowActions[l][i];
      const int32_t g = FUnit->GetDaliToKelvo(address);
      TKELVOApplication* application = GetDaliApplication();
      TKelvoGroup* group = application && g != Unmapped ? application->Groups->FindGroupByAddress(g, false) : nullptr;
      std::string text = T::Unused;
      // Three cases: no group gives "<Unused>", a known group gives its chooser text, and a number
      // without a group, say 12, gives "<Kelvo Group 12>", so that the mapping is not mistaken for
      // an empty one.
      if (g != Unmapped) text = group ? group->GetChooserText() : "<Kelvo Group " + IntToStr(g) + ">";
      grid->SetCells(DaliActionCol, row, actions->DaliActionByAddress(address)->TagName->GetAsString());
      grid->SetCells(DaliGroupCol, row, text);
      grid->SetCells(DaliStatusCol, row, DaliToKelvoStatus(FUnit, address));
    }
    grid->EndUpdate();
    UpdateActions(l);
  }
}

// The carried group is tried first because two groups may read alike and the text cannot tell them
// apart. An "<Unused>" entry that carries a group has the unmapped address, so it falls through to
// the text comparison.
void TcdPU_DAL2BDaliMapping::Choose(int Line, int Row, const std::string& Choice, TKelvoGroup* Chosen) {
  const int32_t action = ActionInRow(Line, Row);
  if (action < 0) return;
  if (Chosen && Chosen->GetAddressAsInteger() != Unmapped) {
    SetDaliToKelvoMap(action, Chosen->GetAddressAsInteger());
  } else if (Choice == T::Unused) {
    SetDaliToKelvoMap(action, Unmapped);
  } else if (Choice == T::Mirror) {
    // Searches the group table backwards for the lowest group that drives this action. If group 4
    // drives action 20, choosing the mirror entry for action 20 sets it to 4; if no group drives
    // it, the action becomes unmapped.
    int32_t mirrored = Unmapped;
    for (int32_t g = 0; g < Unmapped && mirrored == Unmapped; ++g)
      if (FUnit->GetKelvoToDali(g) == action) mirrored = g;
    SetDaliToKelvoMap(action, mirrored);
  } else if (TKELVOApplication* application = GetDaliApplication()) {
    // Reached only when the entry carried no usable group and is not a bracketed one. Unknown text
    // returns without touching the table or refilling the grid.
    TKelvoGroup* group = application->Groups->GroupByChooserText(Choice);
    if (!group) return;
    SetDaliToKelvoMap(action, group->GetAddressAsInteger());
  } else {
    return;
  }
  PopulateDaliToKelvoMappingGrid();
}

// Runs once over the groups and writes each one's action back: group 3 driving action 10 makes
// action 10 report to group 3. Actions that no group drives are not written here, unlike the
// single-row mirror entry, which unmaps them.
void TcdPU_DAL2BDaliMapping::MirrorLine(int Line) {
  THourGlassScope hourGlass;
  // LineB is both the first address of line B and the number of addresses in a line, so line A
  // covers 0 to LineB - 1 and line B the next LineB addresses.
  const int32_t from = Line == 0 ? 0 : DaliAddress::LineB;
  for (int32_t g = 0; g < Unmapped; ++g) {
    const int32_t action = FUnit->GetKelvoToDali(g);
    // The last test is separate because the "no action" value is itself a number and may fall
    // within a line's range.
    if (action >= from && action < from + DaliAddress::LineB && action != Unmapped) SetDaliToKelvoMap(action, g);
  }
  PopulateDaliToKelvoMappingGrid();
}

// Goes through the line's addresses, not its rows, and writes only the action table. Groups that
// still drive one of these actions then read "One way mapping" on the Kelvo page once it is
// refilled.
void TcdPU_DAL2BDaliMapping::DisableLine(int Line) {
  THourGlassScope hourGlass;
  const int32_t from = Line == 0 ? 0 : DaliAddress::LineB;
  for (int32_t a = from; a < from + DaliAddress::LineB; ++a) SetDaliToKelvoMap(a, Unmapped);
  PopulateDaliToKelvoMappingGrid();
}
