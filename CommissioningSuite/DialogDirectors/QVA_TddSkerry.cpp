#include "QVA_TddSkerry.h"

#include <QAction>
#include <QMenuBar>

#include "MarloCommunicator.h"
#include "QVA_Dialogs.h"
#include "QVA_Files.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TMarloSites.h"
#include "QVA_TfrmSkerryMain.h"

TddSkerry::TddSkerry() {
  TamgSkerry* amg = amgSkerry();
  Form = amg ? amg->CreateForm<TfrmSkerryMain>() : new TfrmSkerryMain();
  LocalSite = NewFlash<TMarloSite>(amg ? static_cast<TFlashWorkSpace*>(amg->SitesWorkspace.get()) : nullptr);
  LocalSite->SetAsLocalHost();
}

TddSkerry::~TddSkerry() {
  if (LocalSite) LocalSite->Free();
  LocalSite = nullptr;
}

TfrmSkerryMain* TddSkerry::MainForm() const { return static_cast<TfrmSkerryMain*>(Form); }

void TddSkerry::SetEvents() {
  DeleteFile(GetAppPath() + "session.log");
  TddMainFormDialogDirector::SetEvents();
  TfrmSkerryMain* form = MainForm();
  QObject::connect(form->FExit, &QAction::triggered, form, [form] { form->Close(QDialog::Accepted); });
  form->OnCloseQuery = [this](QWidget* Sender, bool& CanClose) { OnCloseQuery(Sender, CanClose); };
  form->OnClose = [form](QWidget*) { form->SaveState(); };
}

void TddSkerry::SetValues() {
  PreferenceManager().LoadPreferences();
  TddMainFormDialogDirector::SetValues();
  if (TamgSkerry* amg = amgSkerry()) amg->CloseSplash();
}

void TddSkerry::OnFormShown() {
  if (FirstShowDone) return;
  FirstShowDone = true;
  CommandLineDone = true;
  OnSelectOpenLocalMarlo();
}

void TddSkerry::OnSelectOpenLocalMarlo() {
  TamgSkerry* amg = amgSkerry();
  if (!amg) return;
  TfrmSkerryMain* form = MainForm();
  form->MenuToolbar->setEnabled(false);
  struct TEnableMenu {
    TfrmSkerryMain* Form;
    ~TEnableMenu() { Form->MenuToolbar->setEnabled(true); }
  } enable{form};
  try {
    amg->GetInstallation(LocalSite);
  } catch (const EMarloServerFailedToConnect&) {
    QVAError(22946);
  }
}

void TddSkerry::OnCloseQuery(QWidget*, bool& CanClose) {
  TamgSkerry* amg = amgSkerry();
  if (amg && amg->UnManagedDirectorsShowing()) {
    CanClose = false;
    QVAError(8091);
  }
}

void TddSkerry::OnDirectorFinished() {
  TddMainFormDialogDirector::OnDirectorFinished();
  ProcessApplicationExit();
}

void TddSkerry::ProcessApplicationExit() {
  if (TamgSkerry* amg = amgSkerry()) amg->ProcessApplicationExit();
}

void RegisterSkerryMainDirector() {
  TamgSkerry::MainDirectorMaker() = [] { return new TddSkerry(); };
}
