/*
 * Shows one scene's commands as a stack of bound rows and carries scenes through the clipboard as
 * XML. The link given to SetSceneLink roots the "Commands" list, and SetRowCount fits the rows to
 * a count and rebinds them by position. Each row holds its own link to its command and reports
 * focus and slider moves through callbacks that the controller installs. Selection is a flag in
 * the rows, not a separate index. Call SetPanel before SetSceneLink, which activates the list only
 * when a panel exists. Pasted text is read into plain values, apart from the selected scene.
 */
#include "QVA_TCommandSwarmController.h"

#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollArea>
#include <QVBoxLayout>

#include "QVA_Exception.h"
#include "QVA_FlashGUI.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_TScene.h"
#include "TFlashEdit.h"
#include "TFlashTrackBarEdit.h"
#include "TTrackBarEx.h"

QVA_REGISTER_CLASS(TCommandSwarmController);

namespace {

// The reader's view of a pasted scene. The framework reader restores a
// reference held in an attribute of the scene's own commands as nothing,
// but hands a reference collection of the same name its text: so the group
// is read into one here, without resolving it.
class TSceneTextCommand : public TKELVONonPersistantObject {
  QVA_CLASS(TSceneTextCommand, TKELVONonPersistantObject)
public:
  explicit TSceneTextCommand(TFlashWorkSpace* AWorkSpace = nullptr) : TKELVONonPersistantObject(AWorkSpace) {
    SetName("SceneCommand");
    // The names given here and in TSceneText are what ties these objects to the XML, so they have
    // to stay equal to the names a saved scene uses.
    Group = new TFlashObjectReferenceCollection(GetCollectionManager(), "Group");
    Level = new TIntegerAttribute(GetAttributeManager(), "Level");
    Level->SetMin(0);
    Level->SetMax(255);
  }
  ~TSceneTextCommand() override { BeforeDestruction(); }

  TFlashObjectReferenceCollection* Group;
  TIntegerAttribute* Level;
};

class TSceneTextCommandCollection : public TFlashObjectCollection {
  QVA_CLASS(TSceneTextCommandCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;
  // The new command takes the workspace of the collection's owner, or none when there is no owner,
  // and is appended before it is returned.
  TCustomFlashObject* GenericAdd() override {
    auto* command = NewFlash<TSceneTextCommand>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
    Append(command);
    return command;
  }
  // The string is ignored: whatever is asked for, the collection makes a TSceneTextCommand, so
  // ReadSceneCommands finds the type it casts to.
  TCustomFlashObject* GenericAddWithDescendentChecking(const std::string&) override { return GenericAdd(); }
};

class TSceneText : public TKELVONonPersistantObject {
  QVA_CLASS(TSceneText, TKELVONonPersistantObject)
public:
  explicit TSceneText(TFlashWorkSpace* AWorkSpace = nullptr) : TKELVONonPersistantObject(AWorkSpace) {
    SetName("Scene");
    Commands = new TSceneTextCommandCollection(GetCollectionManager(), "Commands");
  }
  ~TSceneText() override { BeforeDestruction(); }

  TSceneTextCommandCollection* Commands;
};

constexpr int RowHeight = 30;

// All three palette groups get the same colours, so a selected row looks the same when its window
// is inactive or the control is disabled.
void SetColours(QWidget* Control, const QColor& Background, const QColor& Text) {
  QPalette palette = Control->palette();
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, Background);
    palette.setColor(group, QPalette::Text, Text);
  }
  Control->setPalette(palette);
}

}  // namespace

// ---------------------------------------------------------------------------

TCommandZergling::TCommandZergling(QWidget* Parent) : FCommandLink(new TFlashObjectLink(&FLinks)) {
  Panel = new QFrame(Parent);
  Panel->setObjectName("pnlCommand");
  Panel->setFrameShape(QFrame::NoFrame);
  Panel->setFixedHeight(RowHeight);
  Panel->setFocusPolicy(Qt::ClickFocus);
  edtGroup = new TFlashEdit(Panel);
  edtGroup->setObjectName("edtGroup");
  edtGroup->setGeometry(8, 4, 140, 22);
  edtGroup->SetReadOnly(true);
  edtGroup->setFocusPolicy(Qt::ClickFocus);
  trkLevel = new TFlashTrackBarEdit(Panel);
  trkLevel->setObjectName("trkLevel");
  trkLevel->FlashPosition = true;
  trkLevel->SetFrequency(4);
  trkLevel->SetEditMode(emDecimal);
  lblPercent = new QLabel("%", Panel);
  lblPercent->setObjectName("lblPercent");
  lblPercent->hide();
  // The filter goes on every descendant, including those the edits build inside themselves,
  // because a click or focus lands on the innermost widget. Controls created after this loop would
  // not select the row.
  for (QWidget* w : Panel->findChildren<QWidget*>()) w->installEventFilter(this);
  Panel->installEventFilter(this);
  connect(trkLevel, &TTrackBarEdit::Changed, this, [this] {
    if (OnSliderChange) OnSliderChange(this);
  });
  // Also makes the first binding, through Bind, while the link still holds no command.
  SetShowAsPercent(false);
  ShowSelection();
}

TCommandZergling::~TCommandZergling() {
  DisableBindings();
  // The bound controls let go of the link before it goes.
  delete Panel;
  FCommandLink->SetFlashObject(nullptr);
}

// Watches without consuming: the base class returns false, so the control still gets its click or
// focus. One click on an unfocused control can bring both a press and a focus event, so OnEnter
// has to bear being called twice.
bool TCommandZergling::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusIn || Event->type() == QEvent::MouseButtonPress) {
    if (OnEnter) OnEnter(this);
  } else if (Watched == Panel && Event->type() == QEvent::Resize) {
    // The slider fills the row up to the "%" at its right edge.
    const int width = Panel->width();
    // At a width of 400 the slider starts at 164 and is 222 wide, ending at 386, just where the
    // "%" begins (400 - 14). Below a width of 218 it stays at its minimum of 40.
    trkLevel->setGeometry(164, 4, std::max(40, width - 178), 24);
    lblPercent->setGeometry(width - 14, 6, 10, 17);
  }
  return QObject::eventFilter(Watched, Event);
}

TSceneCommand* TCommandZergling::GetCommand() { return dynamic_cast<TSceneCommand*>(FCommandLink->GetFlashObject()); }

// Both controls are inactive while the link moves to the other command, so a value shown for the
// old command is not written to the new one. Bind then prepares them afresh.
void TCommandZergling::SetCommand(TSceneCommand* Command) {
  DisableBindings();
  FCommandLink->SetFlashObject(Command);
  Bind();
}

void TCommandZergling::Bind() {
  PrepareFlashEdit(edtGroup, FCommandLink, "Group", "", false, umExit);
  // The attribute has to match the slider's range: "LevelAsPercent" with 0 to 100, "Level" with 0
  // to 255. SetShowAsPercent therefore changes the flag, the range and the binding together.
  PrepareFlashTrackBarEdit(trkLevel, FCommandLink, FShowAsPercent ? "LevelAsPercent" : "Level", "0", false, umChange);
}

void TCommandZergling::EnableBindings() {
  edtGroup->GetFlashController()->SetActive(true);
  trkLevel->GetFlashController()->SetActive(true);
}

void TCommandZergling::DisableBindings() {
  edtGroup->GetFlashController()->SetActive(false);
  trkLevel->GetFlashController()->SetActive(false);
}

void TCommandZergling::SetSelected(bool Value) {
  FSelected = Value;
  ShowSelection();
}

void TCommandZergling::ShowSelection() {
  const QPalette& app = QGuiApplication::palette();
  if (FSelected)
    SetColours(edtGroup, app.color(QPalette::Highlight), app.color(QPalette::HighlightedText));
  else
    SetColours(edtGroup, app.color(QPalette::Button), app.color(QPalette::WindowText));
}

void TCommandZergling::SetShowAsPercent(bool Value) {
  FShowAsPercent = Value;
  lblPercent->setVisible(Value);
  // Unbound while the range changes: a position clamped to the new range
  // must not reach the command.
  DisableBindings();
  trkLevel->SetMin(0);
  trkLevel->SetMax(Value ? 100 : 255);
  trkLevel->SetEditMode(emDecimal);
  trkLevel->SetFrequency(4);
  Bind();
}

void TCommandZergling::SetFocus() { trkLevel->TrackBar()->setFocus(); }

// ---------------------------------------------------------------------------

TCommandSwarmController::TCommandSwarmController(TComponent* AOwner) : TFlashGridController(AOwner) {
  InitialiseColumns();
  GetColumns()->Add("Group", "Group");
  GetColumns()->Add("Level", "Level");
}

TCommandSwarmController::~TCommandSwarmController() {
  Destroying();
  // The list is stopped before the rows go, so that it does not drive rows that are being deleted.
  GetFlashListController()->SetActive(false);
  for (TCommandZergling* z : FZerglings) delete z;
  FZerglings.clear();
}

// A widget that already has a layout keeps it, but it must be a QVBoxLayout with nothing ahead of
// the rows: SetRowCount casts to that type and inserts rows by index from 0.
void TCommandSwarmController::SetPanel(QScrollArea* Panel) {
  FPanel = Panel;
  QWidget* rows = Panel->widget();
  if (!rows) {
    rows = new QWidget();
    rows->setObjectName("pnlRows");
    Panel->setWidget(rows);
    Panel->setWidgetResizable(true);
  }
  if (!rows->layout()) {
    auto* layout = new QVBoxLayout(rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
  }
  SetDestinationGrid(Panel);
}

void TCommandSwarmController::SetSceneLink(TFlashObjectLink* Link) {
  TFlashElementController* list = GetFlashListController();
  // Root and expression are changed while the list is inactive, so it never evaluates the new root
  // with old settings.
  list->SetActive(false);
  list->SetRootLink(Link);
  list->SetExpression("Commands");
  list->SetRootLinkAsList(false);
  list->SetActive(FPanel != nullptr);
}

TScene* TCommandSwarmController::GetSelectedScene() {
  auto* link = dynamic_cast<TFlashObjectLink*>(GetFlashListController()->GetRootLink());
  return link ? dynamic_cast<TScene*>(link->GetFlashObject()) : nullptr;
}

// The grid base counts a heading row that is not drawn here, hence one more than the rows.
// SetRowCount and SetGridItemIndex take the same one off again.
int TCommandSwarmController::GetRowCount() { return ZerglingCount() + 1; }

// Count includes the heading row: 4 means three commands, and 0 or 1 leaves no rows. Surplus rows
// are deleted from the end and missing ones added there, so the remaining rows keep their position
// and their selected flag. Without a panel nothing happens.
void TCommandSwarmController::SetRowCount(int Count) {
  if (!FPanel) return;
  const int wanted = std::max(0, Count - 1);
  DisableZerglings();
  auto* layout = static_cast<QVBoxLayout*>(FPanel->widget()->layout());
  while (ZerglingCount() > wanted) {
    delete FZerglings.back();
    FZerglings.pop_back();
  }
  while (ZerglingCount() < wanted) {
    auto* row = new TCommandZergling(FPanel->widget());
    row->OnEnter = [this](TCommandZergling* R) { SelectRow(R); };
    row->OnSliderChange = [this](TCommandZergling* R) { SynchroniseFrom(R); };
    // A new row starts in levels, so it takes over the controller's current unit before it is
    // bound to a command.
    row->SetShowAsPercent(FShowAsPercent);
    // Above the stretch that keeps the rows at the top.
    layout->insertWidget(ZerglingCount(), row->Panel);
    FZerglings.push_back(row);
  }
  TScene* scene = GetSelectedScene();
  for (int i = 0; i < ZerglingCount(); ++i) {
    TSceneCommand* command = scene && i < scene->Commands->GetCount() ? scene->Commands->GetItem(i) : nullptr;
    // Only rows whose command differs are rebound. If the first of three commands is removed, the
    // last row is deleted and the other two move on to the commands that slid up. A row beyond the
    // scene's commands is bound to nullptr.
    if (GetZergling(i)->GetCommand() != command) GetZergling(i)->SetCommand(command);
  }
  EnableZerglings();
}

void TCommandSwarmController::SetGridItemIndex(int Row) {
  // Row counts the heading as 0, so Row 3 selects the row at index 2 and Row 0 clears the
  // selection.
  for (int i = 0; i < ZerglingCount(); ++i) GetZergling(i)->SetSelected(i == Row - 1);
}

TSceneCommand* TCommandSwarmController::GetSelectedCommand() {
  for (TCommandZergling* z : FZerglings)
    if (z->GetSelected()) return z->GetCommand();
  return nullptr;
}

int TCommandSwarmController::GetSelectedCommandIndex() {
  for (int i = 0; i < ZerglingCount(); ++i)
    if (GetZergling(i)->GetSelected()) return i;
  return -1;
}

void TCommandSwarmController::SetSelectedCommand(TSceneCommand* Command) {
  QVAAssert(GetSelectedScene() != nullptr, "A command is selected in a selected scene");
  // The test for nullptr comes first because rows without a command also return nullptr and would
  // otherwise all match. Unlike SelectRow, this does not call OnRowEntered.
  for (TCommandZergling* z : FZerglings) z->SetSelected(Command && z->GetCommand() == Command);
}

void TCommandSwarmController::SelectRow(TCommandZergling* Row) {
  // Without a scene a click changes no selection and is not reported.
  if (!GetSelectedScene()) return;
  for (TCommandZergling* z : FZerglings) z->SetSelected(z == Row);
  if (OnRowEntered) OnRowEntered();
}

void TCommandSwarmController::SetFocus() {
  for (TCommandZergling* z : FZerglings)
    if (z->GetSelected()) return z->SetFocus();
}

void TCommandSwarmController::EnableZerglings() {
  for (TCommandZergling* z : FZerglings) z->EnableBindings();
}

void TCommandSwarmController::DisableZerglings() {
  for (TCommandZergling* z : FZerglings) z->DisableBindings();
}

void TCommandSwarmController::SetShowAsPercent(bool Value) {
  FShowAsPercent = Value;
  // Changing a slider's range can move its position. With the flag set, SynchroniseFrom ignores
  // such moves and does not copy them to the other rows. The former value is restored so that a
  // call from within a synchronisation does not end it early.
  const bool was = FSynchronising;
  FSynchronising = true;
  for (TCommandZergling* z : FZerglings) z->SetShowAsPercent(Value);
  FSynchronising = was;
}

void TCommandSwarmController::SynchroniseFrom(TCommandZergling* Row) {
  if (!SynchroniseSliders || FSynchronising) return;
  // Setting the other sliders can raise their own change callbacks, which lead back here. The flag
  // makes those calls return at once.
  FSynchronising = true;
  const int position = Row->trkLevel->GetPosition();
  for (TCommandZergling* z : FZerglings)
    if (z != Row) z->trkLevel->SetPosition(position);
  FSynchronising = false;
}

void TCommandSwarmController::CopySceneToClipboard(TScene* Scene) {
  QByteArray text = QByteArray::fromStdString(Scene->SaveToXMLString());
  // ReadSceneClipboardText cuts the text at this zero.
  text.append('\0');
  auto* mime = new QMimeData();
  mime->setData(SceneClipboardFormat, text);
  // The clipboard takes ownership of the mime data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);
}

std::vector<TPastedSceneCommand> TCommandSwarmController::ReadSceneCommands(const std::string& Text,
                                                                            TFlashWorkSpace* WorkSpace) {
  std::vector<TPastedSceneCommand> commands;
  // The scene is a temporary holder, freed both after a good read and before an exception is
  // passed on. Only plain values leave this method, so nothing returned points into it.
  auto* scene = NewFlash<TSceneText>(WorkSpace);
  try {
    scene->LoadFromXMLString(Text);
    for (int i = 0; i < scene->Commands->GetCount(); ++i) {
      auto* command = dynamic_cast<TSceneTextCommand*>(scene->Commands->GetItem(i));
      if (!command) continue;
      TPastedSceneCommand pasted;
      // Only the first reference counts. A command without one keeps an empty GroupReference but
      // still gives an entry, so the order and number of commands are kept.
      if (command->Group->ReferenceCount() > 0) pasted.GroupReference = command->Group->GetReferences(0)->GetAsString();
      pasted.Level = command->Level->AsInteger();
      commands.push_back(pasted);
    }
  } catch (...) {
    scene->Free();
    throw;
  }
  scene->Free();
  return commands;
}

bool TCommandSwarmController::ClipboardHasScene() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  return mime && mime->hasFormat(SceneClipboardFormat);
}

std::optional<std::string> TCommandSwarmController::ReadSceneClipboardText() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  if (!mime || !mime->hasFormat(SceneClipboardFormat)) return std::nullopt;
  const QByteArray data = mime->data(SceneClipboardFormat);
  const qsizetype end = data.indexOf('\0');
  // Text without a terminating zero is taken whole. The limit applies to the length before the
  // zero, so exactly 262144 bytes are still accepted.
  const qsizetype length = end < 0 ? data.size() : end;
  if (static_cast<size_t>(length) > SceneClipboardMaximumBytes) return std::nullopt;
  return std::string(data.constData(), static_cast<size_t>(length));
}
