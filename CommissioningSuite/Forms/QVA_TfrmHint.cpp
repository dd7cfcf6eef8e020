/*
 * Keeps a list of tooltip texts, each tied to a form class and a control name, and provides the
 * dialog base class that puts them on its controls. LoadHints fills the list from HintFile, and a
 * form fetches its hints from the shared HintCollector when it is polished, so the file has to be
 * loaded before that. With the key filter hooked, F12 leads through CaptureHint and EditHint to
 * SetHintForControl and SaveHints, which change the tooltip, the list and the file. TfrmHint also
 * controls how a dialog shows and closes: it posts a late after-show event and turns Close into a
 * modal result.
 */
#include "QVA_TfrmHint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>

#include "QVA_CaughtExceptions.h"
#include "QVA_Tick.h"
#include "QVA_TRegistry.h"
#include "TQVAToolbox.h"

namespace {

// Takes the text between the first Open and the first Close of the line. In "[ab]" they are at 0
// and 3, which gives two characters from position 1. A hint text therefore ends at its first
// backslash.
std::string Between(const std::string& Line, char Open, char Close) {
  const size_t open = Line.find(Open);
  const size_t close = Line.find(Close);
  if (open == std::string::npos || close == std::string::npos || open >= close) return std::string();
  return Line.substr(open + 1, close - open - 1);
}

QWidget* FindControlNoCase(QWidget* Form, const std::string& Name) {
  const QString name = QString::fromStdString(Name);
  for (QWidget* w : Form->findChildren<QWidget*>())
    if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
  return nullptr;
}

}  // namespace

void TQVAHint::ParseLine(const std::string& Line, TQVAHint& Hint) {
  Hint.ControlName = Between(Line, '[', ']');
  Hint.FormClassName = Between(Line, '{', '}');
  Hint.HintString = Between(Line, '/', '\\');
}

std::string TQVAHint::AsLine() const { return "[" + ControlName + "]{" + FormClassName + "}/" + HintString + "\\"; }

THintCollector::THintCollector() = default;

THintCollector::~THintCollector() { UnHookKeyboard(); }

// Adds to the list without clearing it, so a second call would add the file's lines again. A
// missing file leaves the list as it is.
void THintCollector::LoadHints() {
  std::ifstream in(HintFile, std::ios::binary);
  if (!in) return;
  try {
    std::string line;
    while (std::getline(in, line)) {
      // The file is opened in binary mode, so the carriage return SaveHints writes is still at the
      // end of the line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      auto* hint = new TQVAHint();
      TQVAHint::ParseLine(line, *hint);
      Hints.AddObject(hint);
    }
  } catch (const std::exception&) {
    // The hints read before the damage stay.
    LogCaughtException("Reading the hints of " + HintFile);
  }
}

void THintCollector::SaveHints() {
  std::ofstream out(HintFile, std::ios::binary | std::ios::trunc);
  for (int i = 0; out && i < Hints.GetCount(); ++i) out << GetItem(i)->AsLine() << "\r\n";
  // Flushing first brings out a write error that buffering would hide from the test below. A file
  // that could not be opened ends in the same message, as the loop is then skipped.
  out.flush();
  if (!out) QVAToolbox().DialogFunctions->Error("Hints failed to save", 0);
}

// The registry is read at this moment; changing the value later has no effect by itself.
void THintCollector::SetEnableRegistryKey(const std::string& Key) {
  EnableRegistryKey = Key;
  if (CheckRegistryEnableState())
    HookKeyboard();
  else
    UnHookKeyboard();
}

// Editing is off unless proven on: an empty key, a missing value, zero or a failed read all give
// false.
bool THintCollector::CheckRegistryEnableState() {
  if (EnableRegistryKey.empty()) return false;
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(EnableRegistryKey, true) || !reg.ValueExists("EnableHintEditing")) return false;
    return reg.ReadInteger("EnableHintEditing") != 0;
  } catch (const std::exception&) {
    return false;
  }
}

void THintCollector::HookKeyboard() {
  // One installation is enough, since a filter on the application object sees the events of all
  // its widgets. Before that object exists FHooked stays false, so a later call can still hook.
  if (FHooked || !qApp) return;
  qApp->installEventFilter(this);
  FHooked = true;
}

void THintCollector::UnHookKeyboard() {
  if (!FHooked) return;
  // The static collector can outlive the application object, and qApp is then null.
  if (qApp) qApp->removeEventFilter(this);
  FHooked = false;
}

// Only watches: the key goes on to its widget as usual. Press and release both call CaptureHint,
// which drops the second if it comes too soon. The hint editor is no TfrmHint, so F12 inside it
// does nothing.
bool THintCollector::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(Event);
    // Each key event reaches the filter once per widget it travels through;
    // the window is where it starts.
    if (key->key() == Qt::Key_F12 && Watched->isWidgetType() && static_cast<QWidget*>(Watched)->isWindow() &&
        qobject_cast<TfrmHint*>(QApplication::activeWindow()))
      CaptureHint();
  }
  return QObject::eventFilter(Watched, Event);
}

// The name comes from the Qt meta object, so a form class needs Q_OBJECT to have hints of its own;
// without it the base class's name is returned.
std::string THintCollector::FormClassNameOf(const QWidget* Form) {
  return Form ? Form->metaObject()->className() : std::string();
}

QWidget* THintCollector::OwnerFormOf(const QWidget* Control) {
  if (!Control) return nullptr;
  // The search starts at the parent, so a form is never its own owner. A window with no hint form
  // above it gets null, and its form name is then empty.
  for (QWidget* w = Control->parentWidget(); w; w = w->parentWidget())
    if (qobject_cast<TfrmHint*>(w)) return w;
  return Control->window() != Control ? Control->window() : nullptr;
}

std::string THintCollector::GetHintForControl(const QWidget* Control) const {
  if (!Control) return std::string();
  const std::string name = Control->objectName().toStdString();
  const std::string form = FormClassNameOf(OwnerFormOf(Control));
  for (int i = 0; i < Hints.GetCount(); ++i)
    if (TQVAHint* h = GetItem(i); h->ControlName == name && h->FormClassName == form) return h->HintString;
  return std::string();
}

// Shows the text at once and changes the first matching entry, or adds one if there is none. Only
// memory is changed; EditHint saves afterwards.
void THintCollector::SetHintForControl(QWidget* Control, const std::string& Text) {
  if (!Control) return;
  Control->setToolTip(QString::fromStdString(Text));
  const std::string name = Control->objectName().toStdString();
  const std::string form = FormClassNameOf(OwnerFormOf(Control));
  for (int i = 0; i < Hints.GetCount(); ++i)
    if (TQVAHint* h = GetItem(i); h->ControlName == name && h->FormClassName == form) {
      h->HintString = Text;
      return;
    }
  auto* hint = new TQVAHint();
  hint->ControlName = name;
  hint->FormClassName = form;
  hint->HintString = Text;
  Hints.AddObject(hint);
}

// The form class must match exactly, the control name in any case. Names the form does not have
// are skipped. A tooltip a form sets after polishing, as TfrmGetNewAddress::FormShow does,
// replaces the one from here.
void THintCollector::ApplyHintsToForm(QWidget* Form) {
  if (!Form) return;
  const std::string form = FormClassNameOf(Form);
  for (int i = 0; i < Hints.GetCount(); ++i) {
    TQVAHint* h = GetItem(i);
    // An empty name would match the first child without an object name.
    if (h->FormClassName != form || h->ControlName.empty()) continue;
    if (QWidget* control = FindControlNoCase(Form, h->ControlName))
      control->setToolTip(QString::fromStdString(h->HintString));
  }
}

void THintCollector::CaptureHint() {
  const uint32_t now = GetTickCount();
  // Zero means no capture so far. The unsigned difference stays right when the tick counter wraps:
  // from 0xFFFFFFF0 to 0x10 it is 32 ms, so the call is ignored.
  if (LastCapture != 0 && uint32_t(now - LastCapture) < 300) return;
  LastCapture = now;
  QWidget* form = QApplication::activeWindow();
  if (!form) return;
  const QPoint pos = QCursor::pos();
  QWidget* control = form->childAt(form->mapFromGlobal(pos));
  if (!control) return;
  EditHint(GetHighestControl(control, pos));
}

// Goes down until no child lies under the point, converting the screen point anew because each
// widget has its own coordinates. With no child there, Control itself is returned.
QWidget* THintCollector::GetHighestControl(QWidget* Control, const QPoint& ScreenPoint) const {
  QWidget* current = Control;
  while (current) {
    QWidget* child = current->childAt(current->mapFromGlobal(ScreenPoint));
    if (!child) break;
    current = child;
  }
  return current;
}

void THintCollector::EditHint(QWidget* Control) {
  if (!Control) return;
  TfrmHintCollector editor(QApplication::activeWindow());
  // The editor starts from the stored hint, not the visible tooltip, so a tooltip set only in code
  // appears as an empty field.
  editor.edtHint->setText(QString::fromStdString(GetHintForControl(Control)));
  if (editor.exec() != QDialog::Accepted) return;
  SetHintForControl(Control, editor.edtHint->text().toStdString());
  SaveHints();
}

// Built on first use, so it is ready for whichever form asks first.
THintCollector& HintCollector() {
  static THintCollector collector;
  return collector;
}

TfrmHint::TfrmHint(QWidget* Parent) : QDialog(Parent) {}

bool TfrmHint::event(QEvent* Event) {
  // Polishing comes once the subclass has built its controls and before the
  // form is first shown: the moment the form is complete.
  if (Event->type() == QEvent::Polish && !FHintsApplied) {
    FHintsApplied = true;
    HintCollector().ApplyHintsToForm(this);
  } else if (Event->type() == AfterShowEvent) {
    if (OnAfterShow) OnAfterShow(this);
    return true;
  }
  return QDialog::event(Event);
}

void TfrmHint::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  ShowHelp(false);
  // Posted rather than called, so OnAfterShow runs from the event loop once showing is finished.
  QCoreApplication::postEvent(this, new QEvent(AfterShowEvent));
}

// OnCloseQuery is asked before anything else happens; OnClose runs only when the close goes ahead,
// and before the modal result is set.
void TfrmHint::closeEvent(QCloseEvent* Event) {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  if (!canClose) {
    Event->ignore();
    return;
  }
  if (OnClose) OnClose(this);
  Event->accept();
  done(CloseResult);
  // Back to the default, so that a later close by the window's own button does not repeat an
  // earlier Accepted.
  CloseResult = QDialog::Rejected;
}

// Finds the buttons by object name, so a form without a "btnHelp" is left alone.
void TfrmHint::ShowHelp(bool Show) {
  if (Show) return;
  auto* help = findChild<QWidget*>("btnHelp");
  if (!help) return;
  auto* ok = findChild<QWidget*>("btnOK");
  auto* cancel = findChild<QWidget*>("btnCancel");
  const QPoint helpPos = help->pos();
  help->hide();
  // Buttons in a layout close up by themselves; placed ones move over.
  const bool laidOut = help->parentWidget() && help->parentWidget()->layout() &&
                       help->parentWidget()->layout()->indexOf(help) >= 0;
  if (laidOut) return;
  // With OK, Cancel and Help at x 100, 180 and 260, OK goes to 180 and Cancel to 260; heights
  // stay. A lone button takes Help's place.
  if (ok && cancel) {
    const QPoint cancelPos = cancel->pos();
    ok->move(cancelPos.x(), ok->y());
    cancel->move(helpPos.x(), cancel->y());
  } else if (ok || cancel) {
    QWidget* only = ok ? ok : cancel;
    only->move(helpPos.x(), only->y());
  }
}

// Derives from QDialog directly, so it neither takes hints nor reports through TfrmHint's close
// callbacks.
TfrmHintCollector::TfrmHintCollector(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmHintCollector");
  setWindowTitle("QVA Hints");
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel("Hint", this);
  edtHint = new QLineEdit(this);
  edtHint->setObjectName("edtHint");
  layout->addWidget(label);
  layout->addWidget(edtHint);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The stretch comes first and pushes the buttons to the right. The object names must stay as they
// are, because ShowHelp searches for them. No click is connected here; each form connects its own.
QHBoxLayout* TfrmHint::AddButtonRow(QBoxLayout* Layout, QPushButton*& OK, QPushButton*& Cancel, QPushButton*& Help,
                            const QString& OKCaption) {
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  OK = new QPushButton(OKCaption, this);
  OK->setObjectName("btnOK");
  Cancel = new QPushButton("Cancel", this);
  Cancel->setObjectName("btnCancel");
  Help = new QPushButton("Help", this);
  Help->setObjectName("btnHelp");
  for (QPushButton* b : {OK, Cancel, Help}) buttons->addWidget(b);
  Layout->addLayout(buttons);
  return buttons;
}
