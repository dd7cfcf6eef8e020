/*
 * Shows the master gallery and the gallery of one project side by side and moves label pictures
 * between them. FMasterList and FProjectList pair numbers with descriptions and feed the two list
 * views; the number read back from a row is the key into its gallery. Connected clicks and
 * selections run through Guarded, and the handlers that change a gallery refill its list
 * afterwards. Project actions do nothing until InitialiseProject has set FProject.
 */
#include "QVA_TfrmQMXGraphicManager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Commands/MarloCommand.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Graphics.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TClientGraphicFactory.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TPaintImage.h"
#include "QVA_TQMXGraphic.h"
#include "QVA_TfrmQMXGraphicEdit.h"
#include "QVA_UserQuestions.h"
#include "QVA_jcl.h"

namespace {

// Start of the search for a free master number, and also the base handed to the project collection
// when an import needs a new identifier.
constexpr int32_t FirstPictogramNumber = 2000;
// The longest master description a copy keeps before its " (n)".
constexpr int CopyDescriptionLength = 26;

QToolButton* MakeButton(QWidget* Parent, const char* Name, const char* Caption, const char* Hint,
                        const char* Glyph) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(Name);
  b->setText(Caption);
  // Hint must point to a string, since its first character is read; an empty one leaves the button
  // without a tool tip.
  if (*Hint) b->setToolTip(Hint);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SetSpeedButtonGlyph(b, "ButtonIcons", Glyph);
  return b;
}

// Column 0 holds the number that the handlers read back as the key, so its place must not change.
// Several rows can be selected at once, which is why callers go through SingleSelection or
// SelectedNumbers.
QTreeWidget* MakeList(QWidget* Parent, const char* Name) {
  auto* list = new QTreeWidget(Parent);
  list->setObjectName(Name);
  list->setRootIsDecorated(false);
  list->setColumnCount(2);
  list->setHeaderLabels({"Number", "Description"});
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setColumnWidth(1, 200);
  return list;
}

TPaintImage* MakePreview(QWidget* Parent, const char* Name) {
  auto* preview = new TPaintImage(Parent);
  preview->setObjectName(Name);
  preview->AutoSize = true;
  preview->ReadOnly = true;
  preview->SetXSize(QMXGraphicWidth);
  preview->SetYSize(QMXGraphicHeight);
  preview->SetXScale(4);
  preview->SetYScale(4);
  // The size is the 62 x 16 picture at four pixels a cell, 248 by 64, and must follow the scale.
  preview->setFixedSize(248, 64);
  return preview;
}

// Clearing throws away the row items and with them the selection. Pointers to items are invalid
// afterwards, and a caller that wants a row selected has to look it up again, as SelectMasterItem
// does.
void FillList(QTreeWidget* View, const TStringList& Lines) {
  View->clear();
  for (int i = 0; i < Lines.Count(); ++i)
    View->addTopLevelItem(new QTreeWidgetItem(
        QStringList{QString::fromStdString(Lines.Names(i)), QString::fromStdString(Lines.ValueFromIndex(i))}));
}

// Gives null both for no selection and for several rows, so a preview is drawn only when it is
// clear which graphic is meant.
QTreeWidgetItem* SingleSelection(QTreeWidget* View) {
  const auto selected = View->selectedItems();
  return selected.size() == 1 ? selected.front() : nullptr;
}

// The selected items in list order.
std::vector<int32_t> SelectedNumbers(QTreeWidget* View) {
  std::vector<int32_t> numbers;
  // Walking the rows instead of asking for selectedItems fixes the order, so the front of the
  // result is the topmost selected row. Copy and edit work on that one.
  for (int i = 0; i < View->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = View->topLevelItem(i); item->isSelected())
      numbers.push_back(TfrmQMXGraphicManager::GetMasterItemIndex(item));
  return numbers;
}

// The selected graphics as the list shows them, one a line.
std::string SelectedNames(QTreeWidget* View) {
  // Every entry brings its line break in front, so the text can be appended straight to the
  // question: a row 2000 named "Lamp" adds a new line reading "2000  Lamp".
  std::string names;
  for (int i = 0; i < View->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* item = View->topLevelItem(i); item->isSelected())
      names += "\r\n" + item->text(0).toStdString() + "  " + item->text(1).toStdString();
  return names;
}

// Nothing is removed from a gallery before the user has agreed to it.
bool ConfirmDelete(QTreeWidget* View, const std::string& Gallery) {
  return AskBeforeRemoving(SkerryProductName, "Delete these graphics from the " + Gallery +
                                                 "? This cannot be undone." + SelectedNames(View));
}

}  // namespace

// The lists are built before the signals are connected, because their selection models are needed
// for that, and the master gallery is read last, when its list and note label exist. The project
// side stays hidden until InitialiseProject shows it.
TfrmQMXGraphicManager::TfrmQMXGraphicManager(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmQMXGraphicManager");
  setWindowTitle("QMX Graphics");
  setMinimumSize(500, 400);
  lblTitle->setText("Manage Graphics for QMX Labels");
  lblDescription->setText(
      "Create or edit graphics stored in the Master Gallery on the local machine.  Graphics can also be imported to "
      "the Project Gallery for the currently open Project.");

  auto* sides = new QHBoxLayout();
  ContentLayout()->addLayout(sides, 1);

  auto* master = new QVBoxLayout();
  lblMaster = new QLabel("Master Gallery", pnlContent);
  lblMaster->setObjectName("lblMaster");
  auto* masterTools = new QHBoxLayout();
  btnMasterAdd = MakeButton(pnlContent, "btnMasterAdd", "New", "Create a new graphic in the Master Gallery", "New");
  btnMasterCopy = MakeButton(pnlContent, "btnMasterCopy", "Copy",
                             "Create a copy of the selected graphic in the Master Gallery", "Copy");
  btnMasterEdit =
      MakeButton(pnlContent, "btnMasterEdit", "Edit", "Edit the selected graphic in the Master Gallery", "Modify");
  btnMasterDelete = MakeButton(pnlContent, "btnMasterDelete", "Delete",
                               "Delete the selected graphic from the Master Gallery", "Delete");
  for (QToolButton* b : {btnMasterAdd, btnMasterCopy, btnMasterEdit, btnMasterDelete}) masterTools->addWidget(b);
  masterTools->addStretch();
  lvMaster = MakeList(pnlContent, "lvMaster");
  // The number is hidden from the user but still present in the row, where GetMasterItemIndex
  // reads it.
  lvMaster->setColumnHidden(0, true);
  lblMasterNote = new QLabel(pnlContent);
  lblMasterNote->setObjectName("lblMasterNote");
  lblMasterNote->setWordWrap(true);
  lblMasterNote->setTextFormat(Qt::PlainText);
  lblMasterNote->hide();
  lblMasterPreview = new QLabel("Preview of selected Label", pnlContent);
  lblMasterPreview->setObjectName("lblMasterPreview");
  imgMasterPreview = MakePreview(pnlContent, "imgMasterPreview");
  master->addWidget(lblMaster);
  master->addLayout(masterTools);
  master->addWidget(lvMaster, 1);
  master->addWidget(lblMasterNote);
  master->addWidget(lblMasterPreview);
  master->addWidget(imgMasterPreview);
  sides->addLayout(master, 1);

  auto* centre = new QVBoxLayout();
  btnImport = MakeButton(pnlContent, "btnImport", "Import",
                         "Import the selected Master Gallery graphic(s) to the Project Gallery", "Export");
  btnExport = MakeButton(pnlContent, "btnExport", "Export",
                         "Export the selected Project Gallery graphic(s) to the Master Gallery", "Import");
  centre->addStretch();
  centre->addWidget(btnImport);
  centre->addWidget(btnExport);
  centre->addStretch();
  sides->addLayout(centre);

  pnlProject = new QWidget(pnlContent);
  pnlProject->setObjectName("pnlProject");
  auto* project = new QVBoxLayout(pnlProject);
  project->setContentsMargins(0, 0, 0, 0);
  lblProject = new QLabel("Project Gallery", pnlProject);
  lblProject->setObjectName("lblProject");
  lblProjectName = new QLabel("(PROJECT NAME)", pnlProject);
  lblProjectName->setObjectName("lblProjectName");
  auto* projectTools = new QHBoxLayout();
  btnProjectImport = MakeButton(pnlProject, "btnProjectImport", "Import", "", "Export");
  btnProjectExport = MakeButton(pnlProject, "btnProjectExport", "Export", "", "Import");
  btnProjectEdit = MakeButton(pnlProject, "btnProjectEdit", "Edit", "", "Modify");
  btnProjectDelete = MakeButton(pnlProject, "btnProjectDelete", "Delete",
                                "Delete the selected graphic from the Project Gallery", "Delete");
  // The centre buttons offer import and export to the user. The hidden pair beside the project
  // list is connected to the same actions.
  for (QToolButton* b : {btnProjectImport, btnProjectExport, btnProjectEdit}) b->setVisible(false);
  for (QToolButton* b : {btnProjectImport, btnProjectExport, btnProjectEdit, btnProjectDelete})
    projectTools->addWidget(b);
  projectTools->addStretch();
  lvProject = MakeList(pnlProject, "lvProject");
  lblProjectPreview = new QLabel("Preview of selected Label", pnlProject);
  lblProjectPreview->setObjectName("lblProjectPreview");
  imgProjectPreview = MakePreview(pnlProject, "imgProjectPreview");
  project->addWidget(lblProject);
  project->addWidget(lblProjectName);
  project->addLayout(projectTools);
  project->addWidget(lvProject, 1);
  project->addWidget(lblProjectPreview);
  project->addWidget(imgProjectPreview);
  sides->addWidget(pnlProject, 1);

  connect(btnMasterAdd, &QToolButton::clicked, this, [this] { Guarded("New graphic", [this] { HandleMasterAddClick(); }); });
  connect(btnMasterCopy, &QToolButton::clicked, this,
          [this] { Guarded("Copying a graphic", [this] { HandleMasterCopyClick(); }); });
  connect(btnMasterEdit, &QToolButton::clicked, this,
          [this] { Guarded("Editing a graphic", [this] { HandleMasterEditClick(); }); });
  connect(btnMasterDelete, &QToolButton::clicked, this,
          [this] { Guarded("Deleting graphics", [this] { HandleMasterDeleteClick(); }); });
  // One action per direction serves both buttons and the double click. The double-clicked item is
  // not passed on: what is transferred is whatever is selected at that moment.
  auto import = [this] { Guarded("Importing graphics to the project", [this] { ExecuteProjectImport(); }); };
  auto exportToMaster = [this] { Guarded("Exporting graphics to the master gallery", [this] { ExecuteProjectExport(); }); };
  connect(btnImport, &QToolButton::clicked, this, import);
  connect(btnProjectImport, &QToolButton::clicked, this, import);
  connect(btnExport, &QToolButton::clicked, this, exportToMaster);
  connect(btnProjectExport, &QToolButton::clicked, this, exportToMaster);
  connect(btnProjectDelete, &QToolButton::clicked, this,
          [this] { Guarded("Deleting project graphics", [this] { HandleProjectDeleteClick(); }); });
  connect(lvMaster, &QTreeWidget::itemDoubleClicked, this, import);
  connect(lvProject, &QTreeWidget::itemDoubleClicked, this, exportToMaster);
  // A preview follows an item that became selected; a deselection that
  // happens to leave one item selected changes nothing.
  connect(lvMaster->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& Selected, const QItemSelection&) {
            if (!Selected.isEmpty()) Guarded("Showing a graphic", [this] { HandleMasterListSelect(); });
          });
  connect(lvProject->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& Selected, const QItemSelection&) {
            if (!Selected.isEmpty()) Guarded("Showing a project graphic", [this] { HandleProjectListSelect(); });
          });

  HideProjectList();
  InitialiseGraphic("FormIcons", "INSTDEF");
  PopulateMasterList();
}

TfrmQMXGraphicManager::~TfrmQMXGraphicManager() = default;

// Runs Work and reports what it throws under the name Where. Slots are called from the Qt event
// loop, which exceptions must not pass through, so a new handler should be connected through here
// as well.
void TfrmQMXGraphicManager::Guarded(const std::string& Where, const std::function<void()>& Work) {
  try {
    Work();
  } catch (...) {
    ReportCaughtException(Where);
  }
}

// Project must not be null, as its name is read at once, and it has to outlive the later imports,
// exports and deletions that use FProject. FProject is set first because PopulateProjectList
// returns without doing anything while it is null.
void TfrmQMXGraphicManager::InitialiseProject(TProject* Project) {
  FProject = Project;
  lblProjectName->setText(QString::fromStdString("(" + Project->TagName->GetAsString() + ")"));
  ShowProjectList();
  PopulateProjectList();
}

void TfrmQMXGraphicManager::HideProjectList() { pnlProject->setVisible(false); }
void TfrmQMXGraphicManager::ShowProjectList() { pnlProject->setVisible(true); }

// Answers from the list in memory, not from the gallery, so it knows what the last
// PopulateMasterList read plus what was stored since through StoreNew or an export.
std::string TfrmQMXGraphicManager::GetMasterListDescription(int32_t Number) const {
  return FMasterList.Values(IntToStr(Number));
}

std::string TfrmQMXGraphicManager::GetProjectListDescription(int32_t Number) const {
  return FProjectList.Values(IntToStr(Number));
}

// Yields -1 for a missing item or a text that is no number. SelectedNumbers uses it for the rows
// of the project list too, as both lists keep the number in column 0.
int32_t TfrmQMXGraphicManager::GetMasterItemIndex(const QTreeWidgetItem* Item) {
  return Item ? StrToIntDef(Item->text(0).toStdString(), -1) : -1;
}

// Finds the lowest number from 2000 upwards that FMasterList does not hold. The list need not be
// sorted: with 2001, 2000, 2002 the candidate rises to 2001 at the second entry, to 2002 on the
// next pass and to 2003 on the one after, and 2003 is returned. With 2000 and 2002 the gap 2001 is
// used.
int32_t TfrmQMXGraphicManager::GenerateMasterIndex() const {
  int32_t candidate = FirstPictogramNumber;
  for (int i = 0; i < FMasterList.Count(); ++i)
    if (StrToIntDef(FMasterList.Names(i), 99999999) == candidate) {
      ++candidate;
      // The loop's increment turns -1 into 0, so the new candidate is compared with the whole list
      // again, including entries already passed.
      i = -1;
    }
  return candidate;
}

TStringList TfrmQMXGraphicManager::MasterDescriptions() const {
  TStringList descriptions;
  for (int i = 0; i < FMasterList.Count(); ++i) descriptions.Add(FMasterList.ValueFromIndex(i));
  return descriptions;
}

void TfrmQMXGraphicManager::PopulateMasterList() {
  TClientGraphicFactory& galleries = ClientGraphicFactory();
  // A gallery nobody has drawn in yet has no index: it is empty, not broken.
  const bool indexed = galleries.HasGalleryIndex(cgcMaster);
  lblMasterNote->setVisible(!indexed);
  if (!indexed) {
    lblMasterNote->setText(QString::fromStdString("The Master Gallery is empty: it has no index file yet (" +
                                                  galleries.GalleryIndexPath(cgcMaster) +
                                                  "). A new graphic starts it."));
    // The list in memory is emptied along with the view, since GenerateMasterIndex and the
    // descriptions are taken from it; the first new graphic then gets number 2000.
    FMasterList.Clear();
    FillList(lvMaster, FMasterList);
    return;
  }
  galleries.GetPictogramList(cgcMaster, &FMasterList);
  FillList(lvMaster, FMasterList);
}

// Loads the index and rebuilds FProjectList from the collection. The picture of a graphic is
// loaded later, when PopulateProjectPreview shows it.
void TfrmQMXGraphicManager::PopulateProjectList() {
  if (!FProject) return;
  TProjectGraphics* graphics = FProject->GetGraphics();
  graphics->StorageLoad({"QMX_INDEX"});
  FProjectList.Clear();
  TQMXGraphicCollection* items = graphics->QMXGraphics;
  for (int i = 0; i < items->GetCount(); ++i)
    if (TQMXGraphic* g = items->GetItem(i)) FProjectList.SetValue(IntToStr(g->GetIdentifier()), g->GetDescription());
  FillList(lvProject, FProjectList);
}

void TfrmQMXGraphicManager::HandleMasterListSelect() {
  // The flag stops a second selection event from starting another preview while one is still being
  // made. With several rows selected the preview stays as it is.
  if (FMasterSelecting || !SingleSelection(lvMaster)) return;
  FMasterSelecting = true;
  // Resetting the flag in a destructor covers exceptions as well; if it stayed set, no later
  // selection would update the preview.
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FMasterSelecting};
  THourGlassScope hourGlass;
  PopulateMasterPreview();
}

void TfrmQMXGraphicManager::PopulateMasterPreview() {
  QTreeWidgetItem* item = SingleSelection(lvMaster);
  if (!item) return;
  TMonoBitmap* bitmap = ClientGraphicFactory().FindPictogram(cgcMaster, GetMasterItemIndex(item));
  // The image is a named local because ImportBitmap receives its address. A number the gallery
  // does not find gives a null pointer instead of an empty image.
  const QImage image = bitmap ? TPaintImage::FromMonoBitmap(*bitmap) : QImage();
  imgMasterPreview->ImportBitmap(bitmap ? &image : nullptr);
}

void TfrmQMXGraphicManager::HandleProjectListSelect() {
  if (FProjectSelecting || !SingleSelection(lvProject)) return;
  FProjectSelecting = true;
  struct TDone {
    bool& Flag;
    ~TDone() { Flag = false; }
  } done{FProjectSelecting};
  THourGlassScope hourGlass;
  PopulateProjectPreview();
}

void TfrmQMXGraphicManager::PopulateProjectPreview() {
  QTreeWidgetItem* item = SingleSelection(lvProject);
  if (!item || !FProject) return;
  const int32_t identifier = GetProjectItemIndex(item);
  TQMXGraphic* graphic = FProject->GetGraphics()->QMXGraphics->ItemByIdentifier(identifier);
  if (!graphic) return;
  // These three failures get a log entry and a short message of their own, and the method then
  // continues with the picture the graphic holds. Other exceptions leave the method and end in
  // Guarded.
  try {
    graphic->StorageLoad();
  } catch (const EMarloCommandSyntaxError&) {
    LogCaughtException("Loading project graphic " + IntToStr(identifier));
    ShowPictogramMessage("Bad Format");
  } catch (const EMarloDownloadFileNotFound&) {
    LogCaughtException("Loading project graphic " + IntToStr(identifier));
    ShowPictogramMessage("File not found");
  } catch (const EMarloFileInvalidBitmap&) {
    LogCaughtException("Loading project graphic " + IntToStr(identifier));
    ShowPictogramMessage("Invalid bitmap format");
  }
  try {
    // The selection may have changed while the graphic was loading or a message was open. Only the
    // pointers are compared, as the old item might no longer exist.
    if (SingleSelection(lvProject) != item) return;
    TLabelBitmap* bitmap = graphic->GetGraphicObject()->GetGraphicAsBitmap();
    if (!bitmap || bitmap->IsEmpty()) return;
    const QImage image = TPaintImage::FromMonoBitmap(*bitmap);
    imgProjectPreview->ImportBitmap(&image);
  } catch (const std::exception& E) {
    LogCaughtException("Showing project graphic " + IntToStr(identifier));
    ShowPictogramMessage(std::string("error:") + E.what());
  }
}

void TfrmQMXGraphicManager::SelectMasterItem(int32_t Number) {
  for (int i = 0; i < lvMaster->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvMaster->topLevelItem(i);
    // An unreadable number counts as 0 here, not as -1, so the -1 that HandleMasterEditClick
    // passes for an empty selection does not match such a row.
    if (StrToIntDef(item->text(0).toStdString(), 0) != Number) continue;
    // The list allows several selected rows, so the old selection is removed first;
    // SingleSelection would otherwise return null and the preview would not follow.
    lvMaster->clearSelection();
    lvMaster->setCurrentItem(item);
    item->setSelected(true);
    lvMaster->scrollToItem(item);
    return;
  }
}

// Result and ResultDescription are written only when the editor was accepted; on false they are
// untouched. ExcludedNumber is left out of the search for an equal description, so a graphic being
// edited can keep its own, while new graphics pass 0.
bool TfrmQMXGraphicManager::RunEditor(const std::string& Number, const std::string& Description,
                                      const QImage* Bitmap, int32_t ExcludedNumber, QImage& Result,
                                      std::string& ResultDescription) {
  TfrmQMXGraphicEdit editor(this);
  editor.SetNumber(Number);
  editor.SetDescription(Description);
  if (Bitmap) editor.SetGraphic(Bitmap);
  editor.OnOKQuery = [ExcludedNumber](TfrmQMXGraphicEdit* Sender, bool& CanClose) {
    if (ClientGraphicFactory().FindPictogramByDescription(cgcMaster, Sender->GetDescription(), ExcludedNumber)) {
      ShowPictogramMessage("A graphic already exists with this description.");
      CanClose = false;
    }
  };
  if (!editor.Execute()) return false;
  // The image is copied out here because the editor, and the bitmap it points to, end with this
  // method.
  Result = *editor.GetGraphic();
  ResultDescription = editor.GetDescription();
  return true;
}

// The gallery is written before FMasterList, so a store that throws leaves no entry in the list
// for a picture that was not saved.
int32_t TfrmQMXGraphicManager::StoreNew(int32_t Number, const std::string& Description, const QImage& Bitmap) {
  ClientGraphicFactory().StorePictogram(cgcMaster, Number, Description, TPaintImage::ToMonoBitmap(Bitmap));
  FMasterList.SetValue(IntToStr(Number), Description);
  return Number;
}

int32_t TfrmQMXGraphicManager::PerformMasterAdd() {
  const int32_t number = GenerateMasterIndex();
  QImage blank(QMXGraphicWidth, QMXGraphicHeight, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it has to be filled before it is shown.
  blank.fill(Qt::white);
  QImage result;
  std::string description;
  // On an empty gallery the editor opens with number 2000 and "Picture 2000". A cancel returns -1,
  // and the number stays free because nothing has been stored under it.
  if (!RunEditor(IntToStr(number), "Picture " + IntToStr(number), &blank, 0, result, description)) return -1;
  return StoreNew(number, description, result);
}

void TfrmQMXGraphicManager::HandleMasterAddClick() {
  const int32_t number = PerformMasterAdd();
  if (number <= 0) return;
  // The refill replaces all rows, so it has to come before the new one is looked up and selected.
  // The copy handler keeps the same order.
  PopulateMasterList();
  SelectMasterItem(number);
  PopulateMasterPreview();
}

int32_t TfrmQMXGraphicManager::PerformMasterCopy() {
  const auto selected = SelectedNumbers(lvMaster);
  if (selected.empty()) return -1;
  const int32_t source = selected.front();
  QImage bitmap;
  bool found = false;
  {
    // The block ends the hourglass before the editor opens, so the user does not work in a dialog
    // with a wait cursor.
    THourGlassScope hourGlass;
    if (TMonoBitmap* b = ClientGraphicFactory().FindPictogram(cgcMaster, source)) {
      bitmap = TPaintImage::FromMonoBitmap(*b);
      found = true;
    }
  }
  // Cutting at 26 characters leaves six of the editor's 32 for the suffix: " (12)" makes 31.
  // Uniqueness is judged against FMasterList, and RunEditor checks the description again on OK,
  // since the user may change it.
  const std::string description =
      CopyStringUnique(StrLeft(GetMasterListDescription(source), CopyDescriptionLength), MasterDescriptions());
  if (!found) return -1;
  const int32_t number = GenerateMasterIndex();
  QImage result;
  std::string chosen;
  if (!RunEditor(IntToStr(number), description, &bitmap, 0, result, chosen)) return -1;
  return StoreNew(number, chosen, result);
}

void TfrmQMXGraphicManager::HandleMasterCopyClick() {
  const int32_t number = PerformMasterCopy();
  if (number <= 0) return;
  PopulateMasterList();
  SelectMasterItem(number);
  PopulateMasterPreview();
}

void TfrmQMXGraphicManager::PerformMasterEdit() {
  const auto selected = SelectedNumbers(lvMaster);
  if (selected.empty()) return;
  const int32_t number = selected.front();
  TMonoBitmap* found = nullptr;
  {
    THourGlassScope hourGlass;
    found = ClientGraphicFactory().FindPictogram(cgcMaster, number);
    if (found) FEditBitmap = TPaintImage::FromMonoBitmap(*found);
  }
  if (!found) return;
  QImage result;
  std::string description;
  // The graphic's own number is excluded from the duplicate check; without that, an OK with an
  // unchanged description would be refused.
  if (!RunEditor(IntToStr(number), GetMasterListDescription(number), &FEditBitmap, number, result, description))
    return;
  // FMasterList is not updated here. A changed description shows up because HandleMasterEditClick
  // reads the gallery again.
  ClientGraphicFactory().StorePictogram(cgcMaster, number, description, TPaintImage::ToMonoBitmap(result));
}

void TfrmQMXGraphicManager::HandleMasterEditClick() {
  const auto selected = SelectedNumbers(lvMaster);
  const int32_t number = selected.empty() ? -1 : selected.front();
  // The refresh sits in a destructor so that it runs after a store, a cancel and an exception
  // alike. The number is taken beforehand, because refilling the list loses the selection.
  struct TRefresh {
    TfrmQMXGraphicManager* Self;
    int32_t Number;
    ~TRefresh() {
      // This destructor can run while an exception from PerformMasterEdit is on its way out; a
      // second one escaping from it would end the program, so it is logged here instead.
      try {
        Self->PopulateMasterList();
        Self->SelectMasterItem(Number);
        Self->PopulateMasterPreview();
      } catch (...) {
        LogCaughtException("Refreshing the master gallery");
      }
    }
  } refresh{this, number};
  PerformMasterEdit();
}

void TfrmQMXGraphicManager::PerformMasterDelete(int32_t Number) {
  // Looking the number up first skips a graphic that is no longer in the gallery.
  if (ClientGraphicFactory().FindPictogram(cgcMaster, Number)) ClientGraphicFactory().DeletePictogram(cgcMaster, Number);
}

void TfrmQMXGraphicManager::HandleMasterDeleteClick() {
  // The numbers are collected before the question is asked and stay valid while the gallery
  // changes; the view itself is refilled once, after the last deletion.
  const auto selected = SelectedNumbers(lvMaster);
  if (selected.empty() || !ConfirmDelete(lvMaster, "Master Gallery")) return;
  {
    THourGlassScope hourGlass;
    for (int32_t number : selected) PerformMasterDelete(number);
  }
  PopulateMasterList();
}

void TfrmQMXGraphicManager::ExecuteProjectImport() {
  const auto selected = SelectedNumbers(lvMaster);
  if (selected.empty() || !FProject) return;
  THourGlassScope hourGlass;
  for (int32_t number : selected) PerformProjectImport(number);
  PopulateProjectList();
}

// Graphics are matched by description, not by number, because the two galleries number
// independently. If master 2003 "Lamp" meets a project "Lamp" with number 2000, the project
// graphic takes the new picture and keeps 2000. FProject must be set, which ExecuteProjectImport
// checks.
void TfrmQMXGraphicManager::PerformProjectImport(int32_t Number) {
  TMonoBitmap* bitmap = ClientGraphicFactory().FindPictogram(cgcMaster, Number);
  if (!bitmap) return;
  const std::string description = GetMasterListDescription(Number);
  TProjectGraphics* graphics = FProject->GetGraphics();
  TQMXGraphicCollection* items = graphics->QMXGraphics;
  if (TQMXGraphic* existing = items->ItemByDescription(description)) {
    // The cast assigns only the TMonoBitmap part of the project's bitmap. Identifier, description
    // and file name stay the same, so saving this one graphic is enough.
    static_cast<TMonoBitmap&>(*existing->GetGraphicObject()->GetGraphicAsBitmap()) = *bitmap;
    existing->StorageSave();
    return;
  }
  // The identifier is generated before Add, so the new, still unnumbered graphic is not in the
  // collection during the search.
  const int32_t identifier = items->GenerateNewIdentifier(FirstPictogramNumber);
  TQMXGraphic* graphic = items->Add();
  graphic->SetIdentifier(identifier);
  graphic->SetDescription(description);
  static_cast<TMonoBitmap&>(*graphic->GetGraphicObject()->GetGraphicAsBitmap()) = *bitmap;
  // The file name comes from the identifier, for example "Pic2000.bmp", and is set before the
  // graphic is saved. The project graphics are saved as well, because the collection has gained an
  // entry.
  graphic->SetFileName("Pic" + IntToStr(identifier) + ".bmp");
  graphic->StorageSave();
  graphics->StorageSave();
}

void TfrmQMXGraphicManager::ExecuteProjectExport() {
  if (!FProject) return;
  for (int32_t identifier : SelectedNumbers(lvProject)) PerformProjectExport(identifier);
  PopulateMasterList();
}

void TfrmQMXGraphicManager::PerformProjectExport(int32_t Identifier) {
  TQMXGraphic* graphic = FProject->GetGraphics()->QMXGraphics->ItemByIdentifier(Identifier);
  if (!graphic) return;
  std::string description = GetProjectListDescription(Identifier);
  // A description already used in the master gallery gets a suffix, so an export adds a graphic
  // instead of replacing one. If the new description is taken too, the graphic is passed over.
  if (ClientGraphicFactory().FindPictogramByDescription(cgcMaster, description, 0))
    description = CopyStringUnique(description, MasterDescriptions());
  if (ClientGraphicFactory().FindPictogramByDescription(cgcMaster, description, 0)) return;
  TLabelBitmap* bitmap = graphic->GetGraphicObject()->GetGraphicAsBitmap();
  if (!bitmap || bitmap->IsEmpty()) return;
  const int32_t number = GenerateMasterIndex();
  ClientGraphicFactory().StorePictogram(cgcMaster, number, description, *bitmap);
  // Adding the entry at once lets the next graphic of the same export see this number and
  // description as taken; the list is not read again until the loop has ended.
  FMasterList.SetValue(IntToStr(number), description);
}

void TfrmQMXGraphicManager::HandleProjectDeleteClick() {
  const auto selected = SelectedNumbers(lvProject);
  if (selected.empty() || !FProject || !ConfirmDelete(lvProject, "Project Gallery")) return;
  THourGlassScope hourGlass;
  for (int32_t identifier : selected) PerformProjectDelete(identifier);
  PopulateProjectList();
}

void TfrmQMXGraphicManager::PerformProjectDelete(int32_t Identifier) {
  TProjectGraphics* graphics = FProject->GetGraphics();
  TQMXGraphic* graphic = graphics->QMXGraphics->ItemByIdentifier(Identifier);
  if (!graphic) return;
  // Extract takes the graphic out of the collection but leaves the object alive, since
  // StorageDelete still needs it. Free comes after that, and the save at the end records the
  // collection without it.
  graphics->QMXGraphics->Extract(graphic);
  graphic->StorageDelete();
  graphic->Free();
  graphics->StorageSave();
}
