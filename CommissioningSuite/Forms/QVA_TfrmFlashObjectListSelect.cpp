/*
 * Runs a modal dialog that moves objects between two collections, each shown by its own list box.
 * Execute binds the boxes to the collections, so a caller can fill them after construction.
 * Buttons and double-clicks go through the Perform methods, which check the count limits, and then
 * through MoveIndex, which asks the veto and shifts the object. The moves act on the collections
 * directly, so closing with Cancel returns false but does not put objects back. After each move,
 * click or key release the button states are worked out again from the counts and the current
 * rows.
 */
#include "QVA_TfrmFlashObjectListSelect.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_DialogService.h"
#include "QVA_GUI.h"
#include "QVA_Graphics.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TCustomFlashObject.h"
#include "TFlashListBox.h"

namespace {

QPushButton* MakeButton(QWidget* Form, const char* Caption, const char* Name) {
  auto* button = new QPushButton(Caption, Form);
  button->setObjectName(Name);
  return button;
}

QLabel* MakeLabel(QWidget* Parent, const char* Caption, const char* Name) {
  auto* label = new QLabel(Caption, Parent);
  label->setObjectName(Name);
  return label;
}

void ShowPlainMessage(const std::string& Text) {
  TMessageBoxRequest request;
  request.Caption = SkerryProductName;
  request.Text = Text;
  request.Buttons = {mbOK};
  DialogService().MessageBox(request);
}

}  // namespace

TfrmFlashObjectListSelect::TfrmFlashObjectListSelect(QWidget* Parent)
    : QDialog(Parent),
      FAvailableItems(std::make_unique<TFlashCollectionVariable>()),
      FSelectedItems(std::make_unique<TFlashCollectionVariable>()),
      AvailableItems(FAvailableItems.get()),
      SelectedItems(FSelectedItems.get()) {
  setObjectName("frmFlashObjectListSelect");
  setWindowTitle("Select Items");
  auto* layout = new QVBoxLayout(this);

  pnlHeader = new QWidget(this);
  pnlHeader->setObjectName("pnlHeader");
  // A plain child widget does not paint its own background, so without this the white palette set
  // below would not show.
  pnlHeader->setAutoFillBackground(true);
  QPalette white = pnlHeader->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnlHeader->setPalette(white);
  auto* header = new QHBoxLayout(pnlHeader);
  auto* headerTexts = new QVBoxLayout();
  lblHeader = MakeLabel(pnlHeader, "Select Items", "lblHeader");
  QFont bold = lblHeader->font();
  bold.setBold(true);
  lblHeader->setFont(bold);
  lblDetail = MakeLabel(pnlHeader, "Select from the list of available items", "lblDetail");
  lblDetail->setWordWrap(true);
  headerTexts->addWidget(lblHeader);
  headerTexts->addWidget(lblDetail);
  imgGraphic = new QLabel(pnlHeader);
  imgGraphic->setObjectName("imgGraphic");
  header->addLayout(headerTexts, 1);
  header->addWidget(imgGraphic, 0, Qt::AlignTop);
  layout->addWidget(pnlHeader);

  auto* lists = new QHBoxLayout();
  auto* left = new QVBoxLayout();
  lblAvailable = MakeLabel(this, "Available Items", "lblAvailable");
  lstAvailable = new TFlashListBox(this);
  lstAvailable->setObjectName("lstAvailable");
  left->addWidget(lblAvailable);
  left->addWidget(lstAvailable, 1);
  auto* middle = new QVBoxLayout();
  btnAdd = MakeButton(this, ">", "btnAdd");
  btnAddAll = MakeButton(this, ">>", "btnAddAll");
  btnRemove = MakeButton(this, "<", "btnRemove");
  btnRemoveAll = MakeButton(this, "<<", "btnRemoveAll");
  middle->addStretch();
  for (QPushButton* b : {btnAdd, btnAddAll, btnRemove, btnRemoveAll}) middle->addWidget(b);
  middle->addStretch();
  auto* right = new QVBoxLayout();
  lblSelectedItems = MakeLabel(this, "Selected Items", "lblSelectedItems");
  lstSelected = new TFlashListBox(this);
  lstSelected->setObjectName("lstSelected");
  right->addWidget(lblSelectedItems);
  right->addWidget(lstSelected, 1);
  lists->addLayout(left, 1);
  lists->addLayout(middle);
  lists->addLayout(right, 1);
  layout->addLayout(lists, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOK = MakeButton(this, "OK", "btnOK");
  btnCancel = MakeButton(this, "Cancel", "btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  btnOK->setDefault(true);

  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnAdd, &QPushButton::clicked, this, [this] { PerformSelectOne(); });
  connect(btnAddAll, &QPushButton::clicked, this, [this] { PerformSelectAll(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { PerformUnselectOne(); });
  connect(btnRemoveAll, &QPushButton::clicked, this, [this] { PerformUnselectAll(); });
  // A double-click takes the same route as the single-move button. It still works while the veto
  // has that button disabled, so the limit and the veto are asked again during the move itself.
  connect(lstAvailable, &QListWidget::itemDoubleClicked, this, [this] { PerformSelectOne(); });
  connect(lstSelected, &QListWidget::itemDoubleClicked, this, [this] { PerformUnselectOne(); });
  // A click or key changes which object is current, and with it the veto.
  for (TFlashListBox* list : {lstAvailable, lstSelected})
    for (QObject* watched : {static_cast<QObject*>(list), static_cast<QObject*>(list->viewport())}) {
      // Mouse events of an item view arrive at its viewport while keys arrive at the view itself,
      // so both objects have to be watched.
      watched->installEventFilter(this);
      FListWidgets << watched;
    }
}

TfrmFlashObjectListSelect::~TfrmFlashObjectListSelect() {
  // The lists follow the collection variables: they go first.
  FListWidgets.clear();
  // Deleting the boxes in the destructor body comes before the unique_ptr members free the
  // collections and before the base class deletes its children. A deleted child leaves its parent,
  // so it is not deleted twice.
  delete lstAvailable;
  delete lstSelected;
}

// Release events are used because the press has already changed the current row by then. The event
// is always handed on to the base class, so the lists keep their normal behaviour.
bool TfrmFlashObjectListSelect::eventFilter(QObject* Watched, QEvent* Event) {
  const bool input = Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::KeyRelease;
  if (input && FListWidgets.contains(Watched)) RefreshButtonStates();
  return QDialog::eventFilter(Watched, Event);
}

// The controller is inactive while its root link and expression change, and Loaded comes last so
// that it runs with both in place.
void TfrmFlashObjectListSelect::BindList(TFlashListBox* ListBox, TFlashCollectionVariable* Items) {
  TFlashElementController* controller = ListBox->GetFlashListController();
  controller->SetActive(false);
  controller->SetRootLink(Items);
  controller->SetExpression("");
  ListBox->Loaded();
}

// The plural is formed by appending "s", so ItemName has to be a singular: "Item" gives "Select
// Items". Button states are refreshed after the binding because they depend on the rows the lists
// now show.
bool TfrmFlashObjectListSelect::Execute() {
  const std::string title = "Select " + ItemName + "s";
  setWindowTitle(QString::fromStdString(title));
  lblHeader->setText(QString::fromStdString(title));
  lblDetail->setText(QString::fromStdString(
      !DetailText.empty() ? DetailText : "Select from the list of available " + LowerCase(ItemName) + "s"));
  BindList(lstAvailable, AvailableItems);
  BindList(lstSelected, SelectedItems);
  SetFormGraphic(this, "FormIcons", "INSTDEF");
  RefreshButtonStates();
  return exec() == QDialog::Accepted;
}

void TfrmFlashObjectListSelect::SetSelectAllVisible(bool Visible) {
  btnAddAll->setVisible(Visible);
  btnRemoveAll->setVisible(Visible);
}

// Goes from list row to item number to object, and checks the row and the number separately
// against their own counts. A current row of -1, meaning nothing is current, therefore gives
// nullptr, as does an element of another type.
TCustomFlashObject* TfrmFlashObjectListSelect::GetFlashListBoxElement(TFlashListBox* ListBox, int Index) const {
  if (!ListBox || Index < 0 || Index >= ListBox->count()) return nullptr;
  TFlashHandle* handle = ListBox->GetFlashListController()->GetHandle();
  const int number = ListBox->ItemNumber(Index);
  if (!handle || number < 0 || number >= handle->GetCount()) return nullptr;
  return dynamic_cast<TCustomFlashObject*>(handle->GetItems(number));
}

// With a maximum of 3 this turns true at the third selected object; a maximum of 0 switches the
// check off.
bool TfrmFlashObjectListSelect::AtMaximum() const {
  return MaximumSelected > 0 && SelectedItems->Count() >= MaximumSelected;
}

// The comparison is strict because it asks whether one more object may leave: with a minimum of 2,
// three selected gives true and two gives false.
bool TfrmFlashObjectListSelect::AboveMinimum() const { return SelectedItems->Count() > MinimumSelected; }

// Shared by both directions. The count limits are not checked here but in the Perform methods, so
// SelectIndex and UnselectIndex called directly obey the veto alone. Without a veto handler the
// move is allowed.
bool TfrmFlashObjectListSelect::MoveIndex(TFlashListBox* From, TFlashCollectionVariable* FromItems,
                                          TFlashCollectionVariable* ToItems, const TListSelectItemEvent& Veto,
                                          int Index) {
  TCustomFlashObject* item = GetFlashListBoxElement(From, Index);
  if (!item) return false;
  bool allow = true;
  if (Veto) Veto(this, item, allow);
  if (!allow) return false;
  FromItems->Extract(item);
  ToItems->Add(item);
  RefreshButtonStates();
  return true;
}

void TfrmFlashObjectListSelect::SelectIndex(int Index) {
  MoveIndex(lstAvailable, AvailableItems, SelectedItems, OnCanSelectItem, Index);
}

void TfrmFlashObjectListSelect::UnselectIndex(int Index) {
  MoveIndex(lstSelected, SelectedItems, AvailableItems, OnCanUnselectItem, Index);
}

// The limit is tested before the row, so a full selection reports the error even when nothing is
// current. Below the limit, a missing current row ends quietly in MoveIndex.
void TfrmFlashObjectListSelect::PerformSelectOne() {
  if (AtMaximum())
    ShowSelectedMaximumError();
  else
    SelectIndex(lstAvailable->currentRow());
}

// A vetoed object stays where it is and the walk steps over it, so the
// moves always come to an end.
void TfrmFlashObjectListSelect::PerformSelectAll() {
  int row = 0;
  // The count is read afresh on each pass because a moved object leaves the list and the next one
  // slides into the same row. With A, B, C and B vetoed, A goes from row 0, B is stepped over, C
  // goes from row 1, and the walk ends with one row left.
  while (row < lstAvailable->count()) {
    // Tested before each move: with room for two and five available, two move and then the error
    // appears. If the list runs empty just as the maximum is reached, no error is shown.
    if (AtMaximum()) {
      ShowSelectedMaximumError();
      return;
    }
    if (!MoveIndex(lstAvailable, AvailableItems, SelectedItems, OnCanSelectItem, row)) ++row;
  }
}

void TfrmFlashObjectListSelect::PerformUnselectOne() {
  if (AboveMinimum())
    UnselectIndex(lstSelected->currentRow());
  else
    ShowSelectedMinimumError();
}

// Mirrors PerformSelectAll against the minimum. With three selected, none vetoed and a minimum of
// 1, two go back and then the error appears; with a minimum of 0 the list empties without a
// message.
void TfrmFlashObjectListSelect::PerformUnselectAll() {
  int row = 0;
  while (row < lstSelected->count()) {
    if (!AboveMinimum()) {
      ShowSelectedMinimumError();
      return;
    }
    if (!MoveIndex(lstSelected, SelectedItems, AvailableItems, OnCanUnselectItem, row)) ++row;
  }
}

// A handler set by the caller replaces the built-in message instead of adding to it.
void TfrmFlashObjectListSelect::ShowSelectedMaximumError() {
  if (OnMaximumError)
    OnMaximumError(this);
  else
    ShowPlainMessage("Cannot select any more items.");
}

void TfrmFlashObjectListSelect::ShowSelectedMinimumError() {
  if (OnMinimumError)
    OnMinimumError(this);
  else
    ShowPlainMessage("Cannot unselect any more items.");
}

void TfrmFlashObjectListSelect::RefreshButtonStates() {
  RefreshSelectButtonState();
  RefreshUnselectButtonState();
}

// The veto is asked only about an object: with nothing current there is
// nothing to refuse.
void TfrmFlashObjectListSelect::RefreshSelectButtonState() {
  bool allow = !AtMaximum();
  ComponentEnabled(btnAddAll, allow);
  // The veto receives the result of the limit as its starting value, and what it leaves there
  // decides the single-move button; the move-all button was already set from the limit alone.
  // Since this runs on every refresh, a veto handler is called far more often than objects move
  // and should just answer.
  if (TCustomFlashObject* item = GetFlashListBoxElement(lstAvailable, lstAvailable->currentRow()))
    if (OnCanSelectItem) OnCanSelectItem(this, item, allow);
  ComponentEnabled(btnAdd, allow);
}

// Same scheme as for selecting, with the minimum as the limit: at the minimum both remove buttons
// start out disabled before the veto is asked.
void TfrmFlashObjectListSelect::RefreshUnselectButtonState() {
  bool allow = AboveMinimum();
  ComponentEnabled(btnRemoveAll, allow);
  if (TCustomFlashObject* item = GetFlashListBoxElement(lstSelected, lstSelected->currentRow()))
    if (OnCanUnselectItem) OnCanUnselectItem(this, item, allow);
  ComponentEnabled(btnRemove, allow);
}
