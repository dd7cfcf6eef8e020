/*
 * Shows the debug administrator's lists and command box, and passes the user's clicks, commands
 * and copy requests back to it. The administrator holds the data: Refresh redraws the widgets from
 * its models, both when OnChange reports a change and after each action made here. Selections and
 * typed text must therefore be written to the administrator before a refresh, or the redraw loses
 * them. The form does not own the administrator, which has to outlive it.
 */
#include "TfrmDebugAdministrator.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Helpers/MarloDebugAdministrator.h"
#include "QVA_FlashGUI.h"

namespace {

QTreeWidget* MakeList(const char* Name, QWidget* Parent) {
  auto* list = new QTreeWidget(Parent);
  list->setObjectName(Name);
  list->setColumnCount(2);
  list->setHeaderLabels({"Time", "Line"});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

// A page with a label over each list it holds.
QWidget* MakePage(QTabWidget* Pages, const char* Name, const char* Caption,
                  std::initializer_list<std::pair<const char*, QTreeWidget*>> Lists) {
  // Moves the finished lists under the new page and stacks each below its label. The page is
  // returned so that the caller can add more to its layout, as is done for the command box.
  auto* page = new QWidget(Pages);
  page->setObjectName(Name);
  auto* layout = new QVBoxLayout(page);
  for (const auto& [label, list] : Lists) {
    layout->addWidget(new QLabel(label, page));
    list->setParent(page);
    layout->addWidget(list);
  }
  Pages->addTab(page, Caption);
  return page;
}

}  // namespace

TfrmDebugAdministrator::TfrmDebugAdministrator(TmrDebugAdministrator* Administrator, QWidget* Parent)
    : QDialog(Parent), FAdministrator(Administrator) {
  setObjectName("frmDebugAdministrator");
  setWindowTitle(TmrDebugAdministrator::Caption);
  resize(640, 480);
  auto* layout = new QVBoxLayout(this);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  lsvCommandTx = MakeList("lsvCommandTx", this);
  lsvCommandRx = MakeList("lsvCommandRx", this);
  lsvEvents = MakeList("lsvEvents", this);
  lsvLoadChange = MakeList("lsvLoadChange", this);
  lsvConfigChange = MakeList("lsvConfigChange", this);
  lsvCommandAccess = MakeList("lsvCommandAccess", this);
  lsvHeartbeat = MakeList("lsvHeartbeat", this);

  MakePage(PageControl1, "TabSheet4", "Command Port", {{"Sent", lsvCommandTx}, {"Received", lsvCommandRx}});
  MakePage(PageControl1, "TabSheet1", "Event Port", {{"Received", lsvEvents}});
  MakePage(PageControl1, "TabSheet2", "Load Change Port", {{"Received", lsvLoadChange}});
  MakePage(PageControl1, "TabSheet3", "Config Changes", {{"Config Changes Received", lsvConfigChange}});
  QWidget* access = MakePage(PageControl1, "tbsCommandAccess", "Command Access", {{"Command Access", lsvCommandAccess}});
  cmbCommand = new QComboBox(access);
  cmbCommand->setObjectName("cmbCommand");
  cmbCommand->setEditable(true);
  // Entered text is not added by the box itself; its items come from the administrator's
  // CommandHistory in Refresh.
  cmbCommand->setInsertPolicy(QComboBox::NoInsert);
  access->layout()->addWidget(cmbCommand);
  MakePage(PageControl1, "TabSheet6", "Heartbeat", {{"Heartbeat Activity", lsvHeartbeat}});
  PageControl1->setCurrentIndex(0);
  layout->addWidget(PageControl1);

  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  // Otherwise the dialog could treat this button as its default and press it on Enter.
  btnOK->setAutoDefault(false);
  layout->addWidget(btnOK, 0, Qt::AlignRight);

  actCopy = new QAction("Copy", this);
  actCopy->setObjectName("actCopy");
  connect(actCopy, &QAction::triggered, this, [this] { actCopyExecute(); });
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName("PopupMenu");
  QAction* miCopy = PopupMenu->addAction(actCopy->text());
  miCopy->setObjectName("miCopy");
  connect(miCopy, &QAction::triggered, actCopy, &QAction::trigger);
  for (QTreeWidget* list : {lsvCommandTx, lsvCommandRx}) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& At) { PopupMenu->popup(list->viewport()->mapToGlobal(At)); });
  }

  // Enter must reach the command box, not the dialog's default button.
  cmbCommand->installEventFilter(this);
  // An editable combo box takes its typing in an inner line edit, so both get the filter.
  if (cmbCommand->lineEdit()) cmbCommand->lineEdit()->installEventFilter(this);
  connect(lsvCommandTx, &QTreeWidget::itemClicked, this,
          [this] { ListClicked(lsvCommandTx, FAdministrator->lsvCommandTx, true); });
  connect(lsvCommandRx, &QTreeWidget::itemClicked, this,
          [this] { ListClicked(lsvCommandRx, FAdministrator->lsvCommandRx, false); });

  // The callback captures this form, which is why the destructor clears it.
  if (FAdministrator) FAdministrator->OnChange = [this](TObject*) { Refresh(); };
  Refresh();
}

TfrmDebugAdministrator::~TfrmDebugAdministrator() {
  if (FAdministrator) FAdministrator->OnChange = nullptr;
}

// Rebuilds the view row by row in the order of the model, which TakeSelection relies on to match
// rows by index. The caption goes to the first column and the sub-items to those after it.
void TfrmDebugAdministrator::Fill(QTreeWidget* View, const TDebugList& Model) {
  View->clear();
  for (const TDebugListRow& row : Model.Rows) {
    QStringList columns{QString::fromStdString(row.Caption)};
    for (const std::string& s : row.SubItems) columns << QString::fromStdString(s);
    auto* item = new QTreeWidgetItem(View, columns);
    // Works only because the item already belongs to the view; an item outside a tree cannot be
    // selected.
    item->setSelected(row.Selected);
  }
}

void TfrmDebugAdministrator::Refresh() {
  // A change reported while a refresh is running does not start another one inside it.
  if (!FAdministrator || FRefreshing) return;
  FRefreshing = true;
  Fill(lsvCommandTx, FAdministrator->lsvCommandTx);
  Fill(lsvCommandRx, FAdministrator->lsvCommandRx);
  Fill(lsvEvents, FAdministrator->lsvEvents);
  Fill(lsvLoadChange, FAdministrator->lsvLoadChange);
  Fill(lsvConfigChange, FAdministrator->lsvConfigChange);
  Fill(lsvCommandAccess, FAdministrator->lsvCommandAccess);
  Fill(lsvHeartbeat, FAdministrator->lsvHeartbeat);
  QStringList history;
  for (int i = 0; i < FAdministrator->CommandHistory.Count(); ++i)
    history << QString::fromStdString(FAdministrator->CommandHistory[i]);
  cmbCommand->clear();
  cmbCommand->addItems(history);
  // Adding items to an empty combo box selects the first of them. Clearing the index also clears
  // the edit text, so the administrator's CommandEntry is put in last.
  cmbCommand->setCurrentIndex(-1);
  cmbCommand->setEditText(QString::fromStdString(FAdministrator->CommandEntry));
  FRefreshing = false;
}

// Takes Enter from both the main keys and the keypad and consumes it, so the dialog never sees it;
// other events go on as usual.
bool TfrmDebugAdministrator::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Watched == cmbCommand || Watched == cmbCommand->lineEdit()) && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      OnCommandEntered();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TfrmDebugAdministrator::OnCommandEntered() {
  if (!FAdministrator) return;
  // Stored before the command runs, since the handler is given only the key and the Refresh below
  // fills the box from this field again.
  FAdministrator->CommandEntry = cmbCommand->currentText().toStdString();
  FlashGuarded([this] {
    // 13 is the carriage return, the character of the Enter key.
    char key = 13;
    FAdministrator->OnCommandEntered(key);
  });
  Refresh();
}

// Copies the selection from the view to the model by index. The loop stops at the shorter of the
// two, so a model that has grown or shrunk since the last Fill is not read past its end.
void TfrmDebugAdministrator::TakeSelection(QTreeWidget* View, TDebugList& Model) {
  for (int i = 0; i < View->topLevelItemCount() && i < int(Model.Rows.size()); ++i)
    Model.Rows[size_t(i)].Selected = View->topLevelItem(i)->isSelected();
}

void TfrmDebugAdministrator::ListClicked(QTreeWidget* View, TDebugList& Model, bool Transmit) {
  if (!FAdministrator) return;
  // The model needs the new selection first: the click handler works on the administrator's side,
  // and Refresh restores the selection from the model.
  TakeSelection(View, Model);
  if (Transmit)
    FAdministrator->OnTransmitCommandClicked();
  else
    FAdministrator->OnReceivedCommandClicked();
  Refresh();
}

void TfrmDebugAdministrator::actCopyExecute() {
  if (!FAdministrator) return;
  // The focus decides which list is copied. The ancestor tests also accept focus on a widget
  // inside a list, and with the focus elsewhere the clipboard is left as it was.
  QWidget* active = focusWidget();
  TDebugList* model = nullptr;
  QTreeWidget* view = nullptr;
  if (active == lsvCommandTx || lsvCommandTx->isAncestorOf(active)) {
    model = &FAdministrator->lsvCommandTx;
    view = lsvCommandTx;
  } else if (active == lsvCommandRx || lsvCommandRx->isAncestorOf(active)) {
    model = &FAdministrator->lsvCommandRx;
    view = lsvCommandRx;
  }
  if (!model) return;
  // The selected text is built from the model, so changes made in the view, by keyboard for
  // example, are brought over first.
  TakeSelection(view, *model);
  QApplication::clipboard()->setText(QString::fromStdString(TmrDebugAdministrator::GetSelectedText(*model)));
}
