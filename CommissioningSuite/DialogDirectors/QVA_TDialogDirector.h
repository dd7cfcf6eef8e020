// Dialog directors: every window of the program other than the message
// dialogs is shown through a director, which owns the form, fills it from
// the model, runs it modally or modelessly and says when it has finished.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "QVA_TBaseObject.h"

class QDialog;
class QWidget;
class TCustomFlashObject;

// A director gave up after it reported why; callers end quietly.
QVA_DECLARE_EXCEPTION(EDirectorFailed, Exception);

class TDialogDirector;

// Runs a director's activation hook whenever its form becomes active.
class TDirectorFormWatcher : public QObject {
  Q_OBJECT
public:
  explicit TDirectorFormWatcher(TDialogDirector* Director) : FDirector(Director) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  TDialogDirector* FDirector;
};

class TDialogDirector : public TBASEObject {
  QVA_CLASS(TDialogDirector, TBASEObject)
public:
  static constexpr uint8_t dmModal = 0, dmModeless = 1;

  TDialogDirector();
  ~TDialogDirector() override;

  // Made through a class reference: the class's plain constructor, then
  // its InternalCreate.
  static TDialogDirector* Create(TClass DirectorClass);

  QDialog* Form = nullptr;  // owned
  uint8_t Mode = dmModal;
  QWidget* ParentControl = nullptr;
  std::function<void(TDialogDirector* Sender)> OnFinished;
  bool Flag = false;  // the subclasses' own
  bool Finished = false;

  virtual void SetEvents() {}
  virtual void SetValues() {}
  virtual void OnFormShown() {}
  virtual void OnDirectorFinished();
  // Writes every bound edit inside Container back into its attribute.
  virtual void GetValues(QWidget* Container);
  virtual void InternalCreate() {}
  virtual void Initialise() {}
  virtual void UpdateTaskMessage() {}
  virtual void UpdateTaskProcess() {}
  // Makes the form and fills it, before it is shown: Initialise, SetEvents,
  // SetValues.
  virtual void Prepare();
  // Modal: true when the form closed with OK. Modeless: true.
  virtual bool Direct();

  // File > Exit with this dialog open: true when the dialog closed (it may
  // ask the user first, and the director may be freed by then).
  virtual bool CloseForExit() { return false; }

  void HideForm();
  void ShowForm();
  void SetFinished(bool Value) { Finished = Value; }

  // Where the positions of the form's toolbars are kept (current user).
  std::string ToolbarRegistryKey() const;
  void SaveToolbarPositions();
  void LoadToolbarPositions();

protected:
  // Runs the form's modal loop and answers its result.
  virtual int ExecuteForm();

private:
  TDirectorFormWatcher FWatcher{this};
};

// A director with the model object its dialog edits, and OK and Cancel.
class TddFoundationObject : public TDialogDirector {
  QVA_CLASS(TddFoundationObject, TDialogDirector)
public:
  TCustomFlashObject* FoundationObject = nullptr;  // not owned

  void SetEvents() override;
  virtual void OnOK();
  virtual void OnCancel();
  QDialog* FoundationObjectForm() const { return Form; }
};
