// The main window's director: it makes the main form, connects to the site
// on this machine when the window first becomes active, decides whether the
// program may close, and shuts servers down on the way out.
#pragma once

#include "QVA_TDialogDirector.h"

class TMarloSite;
class TfrmSkerryMain;

class TddMainFormDialogDirector : public TDialogDirector {
  QVA_CLASS(TddMainFormDialogDirector, TDialogDirector)
public:
  bool Direct() override { return TDialogDirector::Direct(); }
  void SetEvents() override { TDialogDirector::SetEvents(); }
};

class TddSkerry : public TddMainFormDialogDirector {
  QVA_CLASS(TddSkerry, TddMainFormDialogDirector)
public:
  TddSkerry();
  ~TddSkerry() override;

  bool FirstShowDone = false;
  TMarloSite* LocalSite = nullptr;  // owned
  bool CommandLineDone = false;

  TfrmSkerryMain* MainForm() const;

  void SetEvents() override;
  void SetValues() override;
  void OnFormShown() override;
  void OnDirectorFinished() override;

  // Connects to the site on this machine.
  void OnSelectOpenLocalMarlo();
  void OnCloseQuery(QWidget* Sender, bool& CanClose);
  void ProcessApplicationExit();
};

// Lets the application manager make this director for the main window.
void RegisterSkerryMainDirector();
