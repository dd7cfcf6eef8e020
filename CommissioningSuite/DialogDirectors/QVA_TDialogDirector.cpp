/*
 * Runs a dialog from its making to its close. Direct prepares the form, restores its toolbars and
 * either blocks in the modal loop or shows the window and returns; the destructor saves the
 * toolbars and leaves the form to Qt's deferred deletion. Work that has to wait until a director
 * is gone sits in a map keyed by the director's address. QueueAfterFreed moves it to a queue for
 * RunQueuedAfterFreed; an entry still in the map is run by the destructor. Map and queue are
 * shared statics without a lock.
 */
#include "QVA_TDialogDirector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QTabWidget>
#include <QToolBar>
#include <QWindow>
#include <map>
#include <utility>
#include <vector>

#include "QVA_CaughtExceptions.h"
#include "QVA_DirectorAfterFreed.h"
#include "QVA_MainThread.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TRegistry.h"
#include "TQVAAwareCheckbox.h"
#include "TQVAAwareEdit.h"
#include "TQVACombo.h"

namespace {

// Handlers may run inside this call, so callers can't rely on the state they read before it.
void ProcessPendingMessages() {
  QCoreApplication::processEvents();
  TMainThread::Instance().ProcessMessages();
}

// Every bound control asked to write back, in the order the kinds are tried.
template <class T>
bool ReturnData(QWidget* Child) {
  auto* control = qobject_cast<T*>(Child);
  // The answer tells whether the child is of this kind, not whether anything was written: a
  // control without an attribute still ends the chain in GetValues.
  if (!control) return false;
  if (control->GetAttribute()) control->ReturnDataToField();
  return true;
}

template <class T>
bool ReturnPlainData(QWidget* Child) {
  auto* control = qobject_cast<T*>(Child);
  if (!control) return false;
  if (control->Attribute) control->ReturnDataToField();
  return true;
}

// A window of its own stays above the window it was opened from; Qt's
// ownership is left alone, the director frees its form.
void KeepAboveOwner(QDialog* Form, QWidget* ParentControl) {
  if (Form->parentWidget()) return;
  QWidget* owner = ParentControl ? ParentControl->window() : QApplication::activeWindow();
  // With no ParentControl the active window may be the form itself, as in the modeless case where
  // it is already shown; the main director's form is tried then.
  if (!owner || owner == Form) {
    TamgSkerry* amg = amgSkerry();
    owner = amg && amg->MainDirector ? amg->MainDirector->Form : nullptr;
  }
  // Else the main window, wherever it is held.
  for (QWidget* top : QApplication::topLevelWidgets())
    if (!owner && top != Form && top->isVisible() && top->objectName() == "frmSkerryMain") owner = top;
  if (!owner || owner == Form || !owner->windowHandle()) return;
  // Asking for the id makes Qt create the native window; before the first show windowHandle()
  // would otherwise be null and no transient parent could be set.
  Form->winId();
  if (QWindow* window = Form->windowHandle()) window->setTransientParent(owner->windowHandle());
}

std::vector<QToolBar*> FormToolbars(QDialog* Form) {
  const QList<QToolBar*> bars = Form->findChildren<QToolBar*>();
  return std::vector<QToolBar*>(bars.begin(), bars.end());
}

}  // namespace

// Activation comes again each time the user returns to the form, so OnFormShown has to bear
// repeated calls. The event is passed on, not swallowed.
bool TDirectorFormWatcher::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::WindowActivate) FDirector->OnFormShown();
  return QObject::eventFilter(Watched, Event);
}

TDialogDirector::TDialogDirector() = default;

namespace {

// The pointer serves only as a key and is not dereferenced, so an entry may outlast its director.
std::map<const TDialogDirector*, std::function<void()>>& LeftAfterFreed() {
  static std::map<const TDialogDirector*, std::function<void()>> left;
  return left;
}

std::vector<std::function<void()>>& QueuedAfterFreed() {
  static std::vector<std::function<void()>> queued;
  return queued;
}

// The destructor calls this, where an escaping exception would end the program; whatever the work
// throws is logged and dropped.
void RunAfterFreed(const std::function<void()>& Work) noexcept {
  if (!Work) return;
  try {
    Work();
  } catch (...) {
    LogCaughtException("Finishing the close of a dialog");
  }
}

// The entry is erased before its work runs, so the work runs once at most and a later director at
// the same address does not inherit it.
std::function<void()> TakeAfterFreed(const TDialogDirector* Director) {
  auto it = LeftAfterFreed().find(Director);
  if (it == LeftAfterFreed().end()) return nullptr;
  std::function<void()> work = std::move(it->second);
  LeftAfterFreed().erase(it);
  return work;
}

}  // namespace

// One piece of work is held per director: a second call replaces the first, and an empty function
// cancels it.
void LeaveForAfterFreed(const TDialogDirector* Director, std::function<void()> Work) {
  if (Work)
    LeftAfterFreed()[Director] = std::move(Work);
  else
    LeftAfterFreed().erase(Director);
}

// Has to come before the director is deleted; the destructor then finds no entry and the work
// waits for RunQueuedAfterFreed.
void QueueAfterFreed(const TDialogDirector* Director) {
  if (std::function<void()> work = TakeAfterFreed(Director)) QueuedAfterFreed().push_back(std::move(work));
}

void RunQueuedAfterFreed() {
  // Taken whole first: the work talks to the server, and what runs while it
  // waits may close another dialog.
  const std::vector<std::function<void()>> work = std::exchange(QueuedAfterFreed(), {});
  // Work queued during this loop lands in the emptied queue and waits for the next call.
  for (const auto& w : work) RunAfterFreed(w);
}

// Work that RunQueuedAfterFreed has already taken is not counted, even while it is still running.
bool AfterFreedWorkPending() { return !LeftAfterFreed().empty() || !QueuedAfterFreed().empty(); }

TDialogDirector::~TDialogDirector() {
  if (Form) {
    SaveToolbarPositions();
    // The form outlives the director until the event loop deletes it, so the filter, a member of
    // the director, is taken off first.
    Form->removeEventFilter(&FWatcher);
    Form->hide();
    // Deferred because a handler of the form may still be on the call stack.
    Form->deleteLater();
    Form = nullptr;
  }
  // Freed by other than the manager: what the close left runs now, the
  // pages and their controls gone already.
  RunAfterFreed(TakeAfterFreed(this));
}

TDialogDirector* TDialogDirector::Create(TClass DirectorClass) {
  auto* director = dynamic_cast<TDialogDirector*>(DirectorClass->Create());
  if (!director) throw EDirectorFailed("Not a dialog director: " + DirectorClass->ClassName());
  director->InternalCreate();
  // Reset after InternalCreate, so a value set there does not last.
  director->Flag = false;
  return director;
}

void TDialogDirector::OnDirectorFinished() {
  // Set before the callback, which can therefore read it.
  Finished = true;
  if (OnFinished) OnFinished(this);
}

// children() lists direct children only; deeper controls are reached by the recursion below.
void TDialogDirector::GetValues(QWidget* Container) {
  if (!Container) return;
  for (QObject* object : Container->children()) {
    auto* child = qobject_cast<QWidget*>(object);
    if (!child) continue;
    // Group boxes and panels (plain frames and containers) are walked.
    const QMetaObject* kind = child->metaObject();
    // The exact class comparison keeps the walk out of other QFrame descendants. A tab widget
    // keeps its pages in such an inner widget, so they are fetched by index instead.
    if (qobject_cast<QGroupBox*>(child) || kind == &QFrame::staticMetaObject || kind == &QWidget::staticMetaObject)
      GetValues(child);
    else if (auto* pages = qobject_cast<QTabWidget*>(child))
      for (int i = 0; i < pages->count(); ++i) GetValues(pages->widget(i));
    // The first kind that matches ends the chain; the combined result is not used.
    ReturnData<TQVAAwareEdit>(child) || ReturnData<TQVACombo>(child) ||
        ReturnPlainData<TQVAAwareCurrencyEdit>(child) || ReturnData<TQVAAwareCheckbox>(child) ||
        ReturnPlainData<TQVAAwareIntegerEdit>(child) || ReturnPlainData<TQVAAwareMemo>(child) ||
        ReturnPlainData<TQVAAwareDateTimePicker>(child) || ReturnPlainData<TQVAAwareRealEdit>(child);
  }
}

// SetEvents looks up controls on the form that Initialise makes. Handlers are connected before
// SetValues, so filling the controls can already trigger them.
void TDialogDirector::Prepare() {
  Initialise();
  SetEvents();
  SetValues();
}

bool TDialogDirector::Direct() {
  Prepare();
  if (!Form) return false;
  // Installed before the form is shown, so the first activation is seen too.
  Form->installEventFilter(&FWatcher);
  LoadToolbarPositions();
  if (Mode == dmModal) {
    if (Form->windowFlags() & Qt::FramelessWindowHint) {
      Form->setWindowFlags((Form->windowFlags() & ~Qt::FramelessWindowHint) | Qt::Dialog);
      // Room for the frame just added: a 400 by 300 form becomes 405 by 320.
      Form->resize(Form->width() + 5, Form->height() + 20);
    }
    KeepAboveOwner(Form, ParentControl);
    ProcessPendingMessages();
    const bool ok = ExecuteForm() == QDialog::Accepted;
    ProcessPendingMessages();
    OnDirectorFinished();
    return ok;
  }
  // The modeless path returns with the window still open and does not call OnDirectorFinished; the
  // director must stay alive as long as the form.
  Form->show();
  // Showing a window without a parent forgets its owner: it is set after.
  KeepAboveOwner(Form, ParentControl);
  ProcessPendingMessages();
  return true;
}

int TDialogDirector::ExecuteForm() { return Form->exec(); }

void TDialogDirector::HideForm() {
  if (!Form) return;
  Form->hide();
  for (QToolBar* bar : FormToolbars(Form)) bar->hide();
}

void TDialogDirector::ShowForm() {
  if (!Form) return;
  Form->show();
  // Every toolbar is shown, whatever its state was before HideForm.
  for (QToolBar* bar : FormToolbars(Form)) bar->show();
}

std::string TDialogDirector::ToolbarRegistryKey() const { return ApplicationRegistryKey() + ClassName(); }

void TDialogDirector::SaveToolbarPositions() {
  const auto bars = FormToolbars(Form);
  if (bars.empty()) return;
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    for (QToolBar* bar : bars) {
      // The object name is the last part of the key, so a nameless toolbar is not stored.
      if (bar->objectName().isEmpty()) continue;
      if (!reg.OpenKey(ToolbarRegistryKey() + "\\" + bar->objectName().toStdString(), true)) continue;
      // Asked relative to the form: a hidden form would otherwise make each toolbar read as
      // hidden.
      reg.WriteInteger("Visible", bar->isVisibleTo(Form) ? 1 : 0);
      reg.WriteInteger("Orientation", bar->orientation() == Qt::Vertical ? 1 : 0);
      reg.CloseKey();
    }
  } catch (const ERegistryException&) {
    // Positions are a convenience; a registry that cannot take them costs nothing else.
    LogCaughtException("Saving the toolbar positions of " + ClassName());
  }
}

void TDialogDirector::LoadToolbarPositions() {
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    for (QToolBar* bar : FormToolbars(Form)) {
      if (bar->objectName().isEmpty()) continue;
      // With false no key is created; a toolbar with nothing stored keeps the state the form gave
      // it.
      if (!reg.OpenKey(ToolbarRegistryKey() + "\\" + bar->objectName().toStdString(), false)) continue;
      if (reg.ValueExists("Visible")) bar->setVisible(reg.ReadInteger("Visible") != 0);
      if (reg.ValueExists("Orientation"))
        bar->setOrientation(reg.ReadInteger("Orientation") ? Qt::Vertical : Qt::Horizontal);
      reg.CloseKey();
    }
  } catch (const ERegistryException&) {
    // The toolbars keep the places the form gave them.
    LogCaughtException("Reading the toolbar positions of " + ClassName());
  }
}

void TddFoundationObject::SetEvents() {
  TDialogDirector::SetEvents();
  if (!Form) return;
  // Only Cancel is wired here; nothing in this method connects a button to OnOK.
  if (auto* cancel = Form->findChild<QAbstractButton*>("btnCancel"))
    QObject::connect(cancel, &QAbstractButton::clicked, Form, [this] { OnCancel(); });
}

// The controls are written back first so that Validate sees the new values. When it fails the form
// stays open and the object already holds them.
void TddFoundationObject::OnOK() {
  GetValues(Form);
  if (!FoundationObject || FoundationObject->Validate()) Form->done(QDialog::Accepted);
}

void TddFoundationObject::OnCancel() {
  Form->setResult(QDialog::Rejected);
  // Set before done(), so handlers that run while the form closes already see the director as
  // finished.
  Finished = true;
  Form->done(QDialog::Rejected);
  OnDirectorFinished();
}
