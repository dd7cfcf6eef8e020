#include "QVA_TddKelvoUnit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QPointer>
#include <QTabWidget>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_DirectorAfterFreed.h"
#include "QVA_FlashElementState.h"
#include "QVA_Graphics.h"
#include "QVA_Log.h"
#include "QVA_LongAction.h"
#include "QVA_MicroButtons.h"
#include "QVA_SerialNumberBarCode.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_UnitNamedForMessage.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoInstallationConnection.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TNodeManager.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmSaveUnit.h"
#include "QVA_ServerLossToldByWork.h"
#include "QVA_MainThread.h"
#include "QVA_TMarloAgent.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "QVA_AttributeReading.h"

std::string UnitNamedForMessage(TKELVOUnit* Unit) {
  return "\"" + Unit->TagName->GetAsString() + "\" at address " + IntToStr(Unit->GetAddressAsInteger());
}

namespace {

constexpr const char* LoadingText = "Loading unit data from Network: %d%% complete";
constexpr const char* SavingText = "Saving unit data to Network: %d%% complete";
constexpr const char* BurdenText = "Applying Burden change to Network: %d%% complete";

std::string Formatted(const char* Format, int Percent) {
  char buf[128];
  std::snprintf(buf, sizeof buf, Format, Percent);
  return buf;
}

void LogCaught(const std::string& Where, const std::exception& E) {
  LogManager().GetLog().Add(Where + ": " + E.what());
}

bool BasicMode() { return amgSkerry() && amgSkerry()->BasicMode; }

QAbstractButton* ButtonNamed(QWidget* Form, const QString& Name) {
  if (!Form) return nullptr;
  for (QAbstractButton* b : Form->findChildren<QAbstractButton*>())
    if (b->objectName().compare(Name, Qt::CaseInsensitive) == 0) return b;
  return nullptr;
}

// The editable combo box (itself or the line edit it types into) that
// Widget is, if its list is closed: there Escape is the dialog's, as it is
// everywhere else in it. A combo or its line edit that accepted Escape, or
// a page between it and the form that took it, would keep it from the form.
QComboBox* EditableComboWithListClosed(QObject* Widget) {
  auto* combo = qobject_cast<QComboBox*>(Widget);
  if (!combo && qobject_cast<QLineEdit*>(Widget)) combo = qobject_cast<QComboBox*>(Widget->parent());
  if (!combo || !combo->isEditable() || (combo->view() && combo->view()->isVisible())) return nullptr;
  return combo;
}

// F10 on a unit form starts the bar-code scan and goes no further. Escape
// is Cancel: left to the form it would only hide the dialog, keeping the
// unit's sessions and the edits. The filter watches the application, so
// that Escape in an editable combo box of the form reaches Cancel before
// the combo, its line edit or a page around it can take it.
class TUnitFormKeyFilter : public QObject {
public:
  TUnitFormKeyFilter(TddKelvoUnit* Director, QWidget* Form) : FDirector(Director), FForm(Form) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() != QEvent::KeyPress || !FForm) return QObject::eventFilter(Watched, Event);
    const int key = static_cast<QKeyEvent*>(Event)->key();
    const bool onForm = Watched == FForm;
    if (key == Qt::Key_F10 && onForm) {
      FDirector->StartBarCodeScan();
      return true;
    }
    const bool inFormsCombo = !onForm && key == Qt::Key_Escape && Watched->isWidgetType() &&
                              FForm->isAncestorOf(static_cast<QWidget*>(Watched)) &&
                              EditableComboWithListClosed(Watched);
    if (key == Qt::Key_Escape && (onForm || inFormsCombo)) {
      // Queued: the cancel may free the director and this filter with it.
      if (QAbstractButton* cancel = ButtonNamed(FForm, "btnCancel")) {
        QMetaObject::invokeMethod(cancel, &QAbstractButton::click, Qt::QueuedConnection);
        return true;
      }
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  TddKelvoUnit* FDirector;
  QPointer<QWidget> FForm;
};

}  // namespace

TddKelvoUnit::TddKelvoUnit() = default;

TddKelvoUnit::~TddKelvoUnit() {
  delete ApplicationButtons.data();
  delete Application2Buttons.data();
  delete AreaButtons.data();
  ValidationMessages.reset();
  InformationMessages.reset();
  if (FKeyFilter) qApp->removeEventFilter(FKeyFilter);
  delete FKeyFilter;
}

TKELVOUnit* TddKelvoUnit::GetKelvoUnit() const { return dynamic_cast<TKELVOUnit*>(FoundationObject); }

TfSkerryBaseGUI* TddKelvoUnit::BaseForm() const { return dynamic_cast<TfSkerryBaseGUI*>(Form); }

TKELVOUnit* TddKelvoUnit::Counterpart() const {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit ? unit->GetNetwork() : nullptr;
  if (!network) return nullptr;
  const int address = unit->GetAddressAsInteger();
  if (unit->IsPhysicalUnit)
    return unit->HasMatchingDatabaseUnit() ? network->Units->UnitByAddress(address) : nullptr;
  return unit->HasMatchingPhysicalUnit() ? network->PhysicalUnits->UnitByAddress(address) : nullptr;
}

void TddKelvoUnit::ShowProgress(const std::string& Format, int Percent) {
  const std::string text = Formatted(Format.c_str(), Percent);
  // A save is a long action with its own display: one window says it all.
  if (TLongAction::Current())
    TLongAction::Step(text);
  else if (amgSkerry())
    amgSkerry()->ProgressDisplay(text, Percent, Form);
  if (OnProgressShown) OnProgressShown(text, Percent);
}

// ---------------------------------------------------------------------------
// Opening

std::string TddKelvoUnit::OpeningTitle(TKELVOUnit* Unit) {
  return "Opening " + Unit->GetUnitType() + " at " + std::to_string(Unit->GetAddressAsInteger());
}

void TddKelvoUnit::Prepare() {
  // The form's pages are built within the opening, after the unit is read:
  // the window's events are processed between the pages (TcdBase), and a
  // Cancel pressed while they are built opens nothing either.
  std::optional<TLongAction> opening;
  if (TKELVOUnit* unit = GetKelvoUnit()) opening.emplace(OpeningTitle(unit));
  try {
    TddFoundationObject::Prepare();
  } catch (const ELongActionCancelled&) {
    CancelDisplay();
  }
  if (opening && opening->Cancelled()) CancelDisplay();
}

void TddKelvoUnit::Initialise() {
  if (Flag) return;
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit) throw EDirectorFailed("No unit to edit");
  TamgSkerry* amg = amgSkerry();
  const bool physical = unit->IsPhysicalUnit;
  if (amg) amg->AddHourGlass();
  if (physical) {
    ShowProgress(LoadingText, 0);
    unit->OnProgress = [this](TObject*, int32_t Percent) { ShowProgress(LoadingText, std::min(Percent, 100)); };
  }
  auto finish = [&] {
    unit->OnProgress = nullptr;
    if (physical && amg) amg->ProgressDisplayFinished();
    if (amg) amg->RemoveHourGlass();
  };
  // A server lost while the unit is read is said once, by the opening, not
  // by the site as well.
  TServerLossToldByWork lossTold;
  try {
    // Reading the unit is many exchanges with the server: the window stays
    // alive meanwhile, and Cancel stops the opening with the sessions ended.
    TLongAction action(OpeningTitle(unit));
    TKELVOUnit* other = Counterpart();
    const bool otherOpen =
        other && (physical ? other->GetIsInDBProgrammingSession() : other->GetIsInProgrammingSession());
    if (otherOpen) {
      if (QVAError(physical ? 3165 : 3164) != 1) throw EDirectorFailed("Opened elsewhere");
      OpenUnit(true);
    } else {
      OpenUnit(false);
    }
  } catch (const EThreadedSocketException& e) {
    finish();
    // The site's notice of the loss may still wait behind the failure: it
    // is taken now, while this opening is the one to say it.
    TMainThread::Instance().ProcessMessages();
    ReportServerNotAnswering(e);
    throw EDirectorFailed("Unit not opened: the server was lost");
  } catch (...) {
    finish();
    throw;
  }
  finish();
  // Read whole, but the server went away meanwhile: the site's own words.
  if (TServerLossToldByWork::LossTaken()) QVAError(3029);
  ValidationMessages = std::make_unique<TStringList>();
  TddFoundationObject::Initialise();
}

void TddKelvoUnit::LoadForProgramming(bool ReadOnly) {
  TKELVOUnit* unit = GetKelvoUnit();
  unit->ReadOnlyProgramming = ReadOnly;
  const std::string side = unit->IsPhysicalUnit ? "" : "Database";
  const std::string mode = ReadOnly ? "ReadOnly" : "";
  unit->StorageLoad({"UnitAttributes", side, mode});
  TLongAction::SafePoint();
  unit->StorageLoad({"ProgrammingParameters", side, mode});
  // Stopped here, the session just opened is ended before any page is built.
  TLongAction::SafePoint();
}

void TddKelvoUnit::OpenUnit(bool ReadOnly) {
  TKELVOUnit* unit = GetKelvoUnit();
  bool lockedOnServer = false;
  try {
    LoadForProgramming(ReadOnly);
  } catch (const EMarloSessionAlreadyOpen&) {
    lockedOnServer = true;
  } catch (const EMarloUnitSpecParseError&) {
    QVAError(20043);
    CancelDisplay();
  } catch (const EMarloUnitParameterFormatError& e) {
    QVAError(20042, {UnitNamedForMessage(unit), e.Message});
    CancelDisplay();
  } catch (const EMarloNoUnitSpecAvailable&) {
    QVAError(20040);
    CancelDisplay();
  } catch (const EMarloRunHaltFlagFailed&) {
    QVAError(20046);
    CancelDisplay();
  } catch (const EMarloBadUnitSpec&) {
    QVAError(20036);
    CancelDisplay();
  } catch (const EMarloNetworkLockFailed&) {
    QVAError(20038);
    CancelDisplay();
  } catch (const EMarloFailedToStartProgrammingSesssion&) {
    QVAError(20033);
    CancelDisplay();
  } catch (const EMarloUnitParameterLoadTimeout& e) {
    QVAError(20044, {UnitNamedForMessage(unit),
                     e.Message.empty() ? std::string("The Marlo server stopped answering") : e.Message});
    CancelDisplay();
  } catch (const EMarloCommandTimeOut& e) {
    QVAError(20044, {UnitNamedForMessage(unit), "The Marlo server stopped answering while " + e.Operation});
    CancelDisplay();
  } catch (const EMarloUnitAddressNotFound&) {
    QVAError(20051, {std::to_string(unit->GetAddressAsInteger())});
    CancelDisplay();
  } catch (const EMarloReadFailed&) {
    QVAError(2065);
    CancelDisplay();
  } catch (const ELongActionCancelled&) {
    // The user stopped the opening: nothing to say.
    CancelDisplay();
  } catch (...) {
    CancelLock();
    throw;
  }
  if (!lockedOnServer) return;
  TfrmSelectUnitOpenAction question(Form);
  question.lblUnitIsLocked->setText(QString::fromStdString(unit->IsPhysicalUnit ? "The Physical" : "The Database") +
                                    " " + question.lblUnitIsLocked->text());
  if (question.exec() != QDialog::Accepted) throw EDirectorFailed("Unit is locked");
  if (question.rbReadOnly->isChecked()) {
    OpenUnit(true);
    return;
  }
  unit->ReadOnlyProgramming = false;
  // The agent recorded the session it found on the unit: this ends it.
  CancelLock();
  OpenUnit(false);
}

void TddKelvoUnit::CancelLock() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit ? unit->GetNetwork() : nullptr;
  if (!network) return;
  try {
    if (unit->GetIsInProgrammingSession() && !network->ProgrammingLockName.empty())
      unit->StorageLoad({"ProgrammingUnlock"});
    if (unit->GetIsInDBProgrammingSession() && !network->DBProgrammingLockName.empty())
      unit->StorageLoad({"ProgrammingUnlock", "Database"});
  } catch (const std::exception& e) {
    LogCaught("Ending a unit's session", e);
  }
}

void TddKelvoUnit::CancelDisplay() {
  CancelLock();
  throw EDirectorFailed("Unit not opened");
}

// ---------------------------------------------------------------------------
// The form's events

void TddKelvoUnit::SetEvents() {
  TddFoundationObject::SetEvents();
  if (!Form) return;
  if (auto* hint = dynamic_cast<TfrmHint*>(Form))
    hint->OnClose = [this](QWidget*) {
      if (Finished) return;
      Finished = true;
      OnDirectorFinished();
    };
  if (QAbstractButton* ok = ButtonNamed(Form, "btnOK"))
    QObject::connect(ok, &QAbstractButton::clicked, Form, [this] { OnOK(); });
  if (QAbstractButton* apply = ButtonNamed(Form, "btnApply"))
    QObject::connect(apply, &QAbstractButton::clicked, Form, [this] { OnApply(); });
}

void TddKelvoUnit::SetValues() {
  TddFoundationObject::SetValues();
  if (Form && !Form->property("OwnKeyDown").toBool() && !FKeyFilter) {
    FKeyFilter = new TUnitFormKeyFilter(this, Form);
    qApp->installEventFilter(FKeyFilter);
    if (TfSkerryBaseGUI* form = BaseForm()) {
      TfrmUnitIdentification* page = form->IdentificationForm;
      page->lblScanHint->setVisible(!BasicMode());
      page->lblScanMessage->hide();
      page->lblScanSeconds->hide();
      page->lblScanMessage2->hide();
    }
  }
  SetupForm();
}

void TddKelvoUnit::SetupForm() {
  TfSkerryBaseGUI* form = BaseForm();
  if (!form) return;
  TfrmUnitIdentification* page = form->IdentificationForm;
  auto filter = [](std::function<void(TKELVOApplication*, bool&)> Allow) {
    return [Allow](QObject*, TFlashElement* Item, TFlashHandle*, bool& Include) {
      if (auto* application = dynamic_cast<TKELVOApplication*>(Item)) Allow(application, Include);
    };
  };
  page->cmbApplication->OnIncludeItem = filter([this](TKELVOApplication* A, bool& I) { AllowApplication1(A, I); });
  page->cmbApplication2->OnIncludeItem = filter([this](TKELVOApplication* A, bool& I) { AllowApplication2(A, I); });
  if (!ApplicationButtons && page->cmbApplication->isVisibleTo(form))
    ApplicationButtons = new TcdApplicationComboMicroButtons(page->cmbApplication, false);
  if (!Application2Buttons && page->cmbApplication2->isVisibleTo(form))
    Application2Buttons = new TcdApplicationComboMicroButtons(page->cmbApplication2, false);
  if (!AreaButtons && page->cmbArea->isVisibleTo(form)) AreaButtons = new TcdGroupComboMicroButtons(page->cmbArea, false);
  if (TKELVOUnit* unit = GetKelvoUnit(); unit && unit->ReadOnlyProgramming) {
    form->btnApply->setEnabled(false);
    form->btnOk->setEnabled(false);
  }
}

void TddKelvoUnit::OnFormShown() {
  // A unit form is a window of its own, with its own taskbar button: it is
  // made without a parent.
  TddFoundationObject::OnFormShown();
}

void TddKelvoUnit::SetSpeedButtonGlyph(QAbstractButton* Button, const std::string& SetName,
                                       const std::string& ImageName) {
  ::SetSpeedButtonGlyph(Button, SetName, ImageName);
}

void TddKelvoUnit::SetProgress() {
  if (amgSkerry()) amgSkerry()->ProgressUpdate();
}

// ---------------------------------------------------------------------------
// The bar-code scan

void TddKelvoUnit::StartBarCodeScan() {
  TfSkerryBaseGUI* form = BaseForm();
  if (!form) return;
  TfrmUnitIdentification* page = form->IdentificationForm;
  if (page->isEnabled() && form->tsUnitIdentification->isEnabled()) {
    form->pcMain->setCurrentWidget(form->tsUnitIdentification);
    page->edtSerial->setFocus();
  }
  std::string text;
  if (amgSkerry()) amgSkerry()->AcquireBarCode(text);
  if (!text.empty()) ProcessScannedBarCode(text);
}

void TddKelvoUnit::ProcessScannedBarCode(const std::string& Text) {
  TfSkerryBaseGUI* form = BaseForm();
  if (!form) return;
  std::string serial;
  if (!IsSerialNumber(Text, serial)) return;
  if (!form->pnlAdvanced->isVisibleTo(form)) form->btnAdvancedClick();
  TfrmUnitIdentification* page = form->IdentificationForm;
  page->edtSerial->setText(QString::fromStdString(serial));
  if (Text.size() == 28) page->edtCatalogNumber->setText(QString::fromStdString(Trim(Text.substr(0, 11))));
  if (form->pcMain->currentWidget() == form->tsUnitIdentification) page->edtSerial->setFocus();
}

// ---------------------------------------------------------------------------
// OK and Apply

namespace {

// A dialog open when the server went away keeps its edits: its OK connects
// the site again, so it saves once the server is back, also when the dialog
// blocks the main window and its Connect command. While the server cannot be
// reached nothing is sent and the dialog stays as it is; false after saying
// so.
bool SiteConnectedForSave(TKELVOUnit* Unit) {
  auto* workspace = Unit ? dynamic_cast<TMarloWorkSpace*>(Unit->GetWorkSpace()) : nullptr;
  TMarloCommunicator* communicator = workspace ? workspace->Communicator.get() : nullptr;
  if (!communicator || communicator->GetConnected()) return true;
  TamgSkerry* amg = amgSkerry();
  TKelvoInstallationConnection* connection =
      amg && workspace->Installation ? amg->GetInstallationConnection(workspace->Installation) : nullptr;
  std::string reason;
  if (connection) {
    THourGlassScope hourGlass;
    try {
      connection->Connect();
    } catch (const std::exception& e) {
      reason = e.what();
      LogCaughtException("Connecting a unit's site again to save the unit");
    }
  }
  if (communicator->GetConnected()) return true;
  TMessageBoxRequest box;
  box.Caption = SkerryProductName;
  box.Text = "The connection to the server is lost, so nothing was saved" +
             (Trim(reason).empty() ? std::string(".") : " (" + Trim(reason) + ").") +
             "\r\n\r\nYour changes are still in the dialog: press OK or Apply to save them once the server is "
             "back.";
  box.Buttons = {mbOK};
  DialogService().MessageBox(box);
  return false;
}

}  // namespace

void TddKelvoUnit::OnOK() { SaveFromForm(true); }

void TddKelvoUnit::OnApply() { SaveFromForm(false); }

void TddKelvoUnit::SaveFromForm(bool Close) {
  QPointer<TfSkerryBaseGUI> form = BaseForm();
  if (form) form->SetEnabled(false);
  struct TEnable {
    QPointer<TfSkerryBaseGUI>& F;
    ~TEnable() {
      if (F) F->SetEnabled(true);
    }
  } enable{form};
  if (!ValidateProgramming()) {
    ValidateProgrammingDisplay();
    return;
  }
  if (!UnitInformationDisplay()) return;
  EnsureUpdateOfControls();
  // The dialog may be finished and this director freed once it returns.
  SaveProgramming(Close);
}


void TddKelvoUnit::EnsureUpdateOfControls() {
  if (!Form) return;
  for (TFlashEdit* edit : Form->findChildren<TFlashEdit*>()) edit->DoExit();
  for (TFlashComboBox* combo : Form->findChildren<TFlashComboBox*>()) combo->DoExit();
  if (auto* page = BaseForm() ? BaseForm()->IdentificationForm : nullptr)
    if (page->edtSerial->isModified()) {
      page->SerialExit();
      page->edtSerial->setModified(false);
    }
}

bool TddKelvoUnit::ValidateProgrammingCondition(bool Condition, const std::string& Message) {
  if (!Condition) {
    if (!ValidationMessages) ValidationMessages = std::make_unique<TStringList>();
    ValidationMessages->Add(Message);
  }
  return Condition;
}

bool TddKelvoUnit::ValidateProgramming() {
  if (!ValidationMessages) ValidationMessages = std::make_unique<TStringList>();
  ValidationMessages->Clear();
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit) return false;
  if (!ValidateProgrammingCondition(!Trim(unit->GetUnitName()).empty(), "Unit Name cannot be empty")) return false;
  const std::string tag = unit->TagName->GetAsString();
  return ValidateProgrammingCondition(tag.empty() || !Trim(tag).empty(),
                                      "Tag Name cannot contain only space characters");
}

void TddKelvoUnit::ValidateProgrammingDisplay() {
  if (!ValidationMessages) return;
  std::string text;
  for (int i = 0; i < ValidationMessages->Count(); ++i) text += (i ? "\r\n" : "") + (*ValidationMessages)[i];
  if (!Trim(text).empty()) QVAError(2066, {text});
}

void TddKelvoUnit::UnitInformationAdd(const std::string& Text) {
  if (!InformationMessages) InformationMessages = std::make_unique<TStringList>();
  InformationMessages->Add(Text);
}

bool TddKelvoUnit::UnitInformationDisplay() {
  UnitInformationGather();
  if (!InformationMessages || InformationMessages->Count() == 0) return true;
  std::string text = "Please note : \r\n\r\n";
  for (int i = 0; i < InformationMessages->Count(); ++i) text += (*InformationMessages)[i] + "\r\n";
  text += "\r\nDo you wish to proceed with the save operation?";
  const bool proceed = QVAError(2067, {text}) == 1;
  InformationMessages->Clear();
  return proceed;
}

// ---------------------------------------------------------------------------
// Saving

void TddKelvoUnit::InitialiseEmptyStringParameters() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (unit->TagName->GetAsString().empty()) unit->TagName->SetAsString("NEWUNIT");
  if (unit->GetUnitName().empty()) unit->SetUnitName("NEWUNIT");
}

namespace {

// A side's or the project's failure in the user's words: the socket
// layer's short texts say nothing of what reached the server.
std::string SaveFailureWords(const std::exception& E) {
  if (dynamic_cast<const EThreadedSocketException*>(&E)) {
    const std::string said = E.what();
    if (said == "Socket Closed, cannot write data") return "the connection to the server was lost before it was sent";
    return "the connection to the server was lost before the server confirmed it";
  }
  return E.what();
}

// The save's one report: each side tried (its failure, or none), the
// project's save on the server when that failed, and a lost server.
void ShowSaveSummaryBox(TKELVOUnit* Unit, const std::string* DatabaseFailure, const std::string* UnitFailure,
                        const std::string& ProjectSaveFailure) {
  auto* workspace = dynamic_cast<TMarloWorkSpace*>(Unit->GetWorkSpace());
  const bool serverLost = TServerLossToldByWork::LossTaken() ||
                          (workspace && workspace->Communicator && !workspace->Communicator->GetConnected());
  std::string text;
  auto line = [&](const std::string* Failure, const std::string& Side) {
    if (!Failure) return;
    text += Failure->empty() ? "Saved to " + Side + ".\r\n" : "Not saved to " + Side + ": " + *Failure + "\r\n";
  };
  line(DatabaseFailure, "the Database");
  line(UnitFailure, "the Physical Unit");
  if (!ProjectSaveFailure.empty()) text += "The project was not saved on the server: " + ProjectSaveFailure + "\r\n";
  if (serverLost) text += "\r\nThe connection to the server was lost.\r\n";
  text += "\r\nYour changes are still in the dialog: press OK or Apply to save them again.";
  TMessageBoxRequest summary;
  summary.Caption = SkerryProductName;
  summary.Text = text;
  summary.Buttons = {mbOK};
  DialogService().MessageBox(summary);
}

}  // namespace

void TddKelvoUnit::SaveProgramming(bool CloseAfterSave) {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit) return;
  TKelvoNetwork* network = unit->GetNetwork();
  TProject* project = network ? network->Project() : nullptr;
  TamgSkerry* amg = amgSkerry();
  // Owned here, not parented: the unit form is disabled while it saves.
  auto saveForm = std::make_unique<TfrmSaveUnit>(nullptr);
  if (amg) amg->AddHourGlass();
  if (project) project->BeginSaveLock();
  unit->Saving = true;
  bool toDatabase = false, toUnit = false, databaseSaved = true, unitSaved = true;
  std::string projectSaveFailure;
  FDatabaseSaveFailure.clear();
  FUnitSaveFailure.clear();
  // The save's one report says whatever went wrong, a lost server too.
  TServerLossToldByWork lossTold;
  auto finish = [&] {
    unit->Saving = false;
    unit->DatabaseGroupsLoaded = false;
    if (amg) amg->RemoveHourGlass();
    // A side that failed keeps its session for the next try.
    if (CloseAfterSave && databaseSaved && unitSaved) {
      try {
        if (toUnit && unit->GetIsInProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock"});
        if (toDatabase && unit->GetIsInDBProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock", "Database"});
      } catch (const std::exception& e) {
        LogCaught("Ending a unit's session after saving", e);
      }
    }
    saveForm.reset();
    // The project is saved on the server once the sides are written: a
    // server gone by then must not hide what the sides did.
    if (project) {
      try {
        project->EndSaveLock();
      } catch (const std::exception& e) {
        projectSaveFailure = SaveFailureWords(e);
        LogCaught("Saving the project after a unit's save", e);
      }
    }
  };
  try {
    InitialiseEmptyStringParameters();
    if (!unit->IsPhysicalUnit) {
      const bool matching = unit->HasMatchingPhysicalUnit();
      saveForm->chkUnit->setChecked(matching);
      saveForm->chkUnit->setEnabled(matching);
    } else {
      saveForm->chkDatabase->setChecked(unit->HasMatchingDatabaseUnit());
      saveForm->chkUnit->setChecked(true);
    }
    saveForm->SetEnablePartialSave(unit->PartialSave);
    if (Form) Form->raise();
    if (saveForm->exec() != QDialog::Accepted || !SiteConnectedForSave(unit)) {
      CloseAfterSave = false;
    } else {
      // Sessions the dialog opened before a reconnect may have gone with the
      // server: the save opens them anew rather than writing into nothing.
      try {
        unit->StorageLoad({"ForgetLostSessions"});
      } catch (const std::exception& e) {
        LogCaught("Asking the server which of the unit's sessions it still holds", e);
      }
      toDatabase = saveForm->chkDatabase->isChecked();
      toUnit = saveForm->chkUnit->isChecked();
      const bool changesOnly = saveForm->rbSaveChangesOnly->isChecked();
      // The window stays alive while the sides are written; each side is
      // written whole, so Cancel takes effect only between them.
      TLongAction action("Saving " + unit->GetUnitType() + " at " + IntToStr(unit->GetAddressAsInteger()));
      action.SetItem(unit->GetUnitType() + " at " + IntToStr(unit->GetAddressAsInteger()), 0, 0);
      if (toDatabase) {
        TLongAction::Step("Saving to the database");
        TLongAction::TNoCancel whole;
        if (unit->IsPhysicalUnit && !unit->HasMatchingDatabaseUnit()) AddUnit();
        databaseSaved = SaveProgramming_Database();
      }
      if (toUnit && toDatabase && action.Cancelled()) {
        unitSaved = false;
        FUnitSaveFailure = "the save was cancelled before anything was sent to it";
      } else if (toUnit && !databaseSaved) {
        // A refused side stops the save: the unit's side would write the
        // record's names, and the user would hear the same refusal twice.
        unitSaved = false;
        FUnitSaveFailure = "the save stopped when the Database refused it, before anything was sent to it";
      } else if (toUnit) {
        TLongAction::Step("Saving to the physical unit");
        TLongAction::TNoCancel whole;
        unitSaved = SaveProgramming_Network(changesOnly);
      }
      if (toDatabase || toUnit) {
        unit->DatabaseGroupsLoaded = false;
        unit->StateLoaded = false;
        unit->Changed();
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
  const bool whole = databaseSaved && unitSaved && projectSaveFailure.empty();
  if (!whole) {
    // A loss the connection has seen but not announced yet is announced
    // here, to this save's report.
    TMainThread::Instance().ProcessMessages();
    ShowSaveSummaryBox(unit, toDatabase ? &FDatabaseSaveFailure : nullptr, toUnit ? &FUnitSaveFailure : nullptr,
                       projectSaveFailure);
  }
  if (!CloseAfterSave || !whole) {
    if (Form) Form->raise();
    return;
  }
  Form->setResult(QDialog::Accepted);
  Finished = true;
  if (Mode == dmModal)
    Form->done(QDialog::Accepted);
  else
    Form->hide();
  // May free this director.
  OnDirectorFinished();
}

void TddKelvoUnit::HandleSaveFailure(bool UnitSide) {
  const std::string side = UnitSide ? "the Physical Unit" : "the Database";
  TKELVOUnit* unit = GetKelvoUnit();
  std::string& reason = UnitSide ? FUnitSaveFailure : FDatabaseSaveFailure;
  // Every failure keeps the dialog open with the user's edits: a side that
  // was not saved is never reported as saved.
  try {
    throw;
  } catch (const EMarloCommandTimeOut& e) {
    reason = "the Marlo server stopped answering while " + e.Operation;
    LogCaughtException("Saving a unit to " + side);
  } catch (const std::exception& e) {
    reason = SaveFailureWords(e);
    LogCaughtException("Saving a unit to " + side);
  }
  if (Trim(reason).empty()) reason = "the server gave no reason";
  // The catalogue's words for the failure lead the reason in the save's one
  // report; "Unit Failed to Save to" would only repeat its line.
  int number = 20037;
  TContentStrings args{side};
  try {
    throw;
  } catch (const EMarloBadUnitSpec&) {
    number = 20036;
  } catch (const EMarloUnitSaveParameterNoValue&) {
    number = 20032;
  } catch (const EMarloUnitSaveParameterRangeError&) {
    number = 20034;
  } catch (const EMarloRunHaltFlagFailed&) {
    if (UnitSide) number = 20046;
  } catch (const EMarloSessionAlreadyOpen&) {
    (UnitSide ? unit->ProgrammingSessionName : unit->DBProgrammingSessionName).clear();
    number = 20049;
  } catch (const EUnitProgrammingNotAllowed&) {
    if (UnitSide) number = 20050;
  } catch (const std::exception&) {
  }
  if (number == 20037) return;
  std::string words;
  if (const TQVAError* message = ErrorManager().GetErrorByNumber(number, false)) message->ErrorMessage(args, words);
  words = Trim(StringReplaceAll(words, "\r\n", " "));
  if (!words.empty()) reason = words + " (" + reason + ")";
}

void TddKelvoUnit::ShowSaveSummary(bool ToDatabase, bool ToUnit) {
  ShowSaveSummaryBox(GetKelvoUnit(), ToDatabase ? &FDatabaseSaveFailure : nullptr,
                     ToUnit ? &FUnitSaveFailure : nullptr, std::string());
}

bool TddKelvoUnit::SaveProgramming_Database() {
  TKELVOUnit* unit = GetKelvoUnit();
  bool result = true;
  auto refreshCounterpart = [&] {
    TKELVOUnit* other = unit->IsPhysicalUnit ? Counterpart() : nullptr;
    if (!other) return;
    try {
      other->Groups->Clear();
      other->StateLoaded = false;
      other->DatabaseGroupsLoaded = false;
      other->StorageLoad({"Groups"});
      other->StateLoaded = true;
      other->DatabaseGroupsLoaded = true;
      other->Groups->Changed();
      other->SetApplicationObject(unit->GetApplicationObject());
      other->SetApplication2Object(unit->GetApplication2Object());
      other->Changed();
    } catch (const std::exception& e) {
      LogCaught("Re-reading the database unit", e);
    }
  };
  try {
    unit->StorageSave({"ProgrammingParameters", "Database"});
  } catch (const std::exception&) {
    HandleSaveFailure(false);
    result = false;
  }
  refreshCounterpart();
  return result;
}

void TddKelvoUnit::ApplyBurdenChange() {
  TKELVOUnit* unit = GetKelvoUnit();
  ShowProgress(BurdenText, 0);
  for (int step = 1; step <= 9; ++step) {
    TLongAction::Pause(std::chrono::milliseconds(200));
    ShowProgress(BurdenText, step * 10);
  }
  unit->StorageSave({"Burden", "Unit"});
  ShowProgress(BurdenText, 100);
  unit->LoadedBurden = unit->GetHasBurden();
}

bool TddKelvoUnit::SaveProgramming_Network(bool ChangesOnly) {
  TKELVOUnit* unit = GetKelvoUnit();
  ShowProgress(SavingText, 0);
  unit->OnProgress = [this](TObject*, int32_t Percent) { ShowProgress(SavingText, std::min(Percent, 100)); };
  bool result = true;
  try {
    if (ChangesOnly && unit->PartialSave)
      unit->StorageSave({"ProgrammingParameters", "Unit", "ChangesOnly"});
    else
      unit->StorageSave({"ProgrammingParameters", "Unit"});
    if (unit->WasBurdenChanged()) ApplyBurdenChange();
  } catch (const std::exception&) {
    HandleSaveFailure(true);
    result = false;
  }
  unit->OnProgress = nullptr;
  if (result) {
    try {
      if (unit->IsPhysicalUnit) {
        unit->Groups->Clear();
        unit->StorageLoad({"ResyncUnitQuick"});
        unit->StorageLoad({"PhysicalApplication"});
        unit->StorageLoad({"PhysicalGroups"});
        unit->Changed();
      } else if (TKELVOUnit* other = Counterpart()) {
        other->Groups->Clear();
        other->StorageLoad({"ResyncUnitQuick"});
        other->StorageLoad({"PhysicalGroups"});
        other->SetUnitName(unit->GetUnitName());
        other->SetApplicationObject(unit->GetApplicationObject());
        other->SetApplication2Object(unit->GetApplication2Object());
        other->Changed();
      }
    } catch (const std::exception& e) {
      LogCaught("Re-reading the unit on the network", e);
    }
  }
  if (amgSkerry()) amgSkerry()->ProgressDisplayFinished();
  return result;
}

void TddKelvoUnit::AddUnit() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit->GetNetwork();
  if (!network) return;
  const std::string firmware = unit->GetFirmwareVersion().empty() ? "1.00" : unit->GetFirmwareVersion();
  TKELVOUnit* added = UnitTypeFactory().GetUnit(unit->GetUnitType(), firmware);
  added->SerialNumber->SetAsString(unit->GetSerialNumber());
  added->CatalogNumber->SetAsString(unit->CatalogNumber->GetAsString());
  added->SetUnitType(unit->GetUnitType());
  added->SetAddressAsInteger(unit->GetAddressAsInteger());
  added->SetUnitAddress(unit->GetAddressAsInteger());
  added->SetState("New");
  added->SetFirmwareVersion(unit->GetFirmwareVersion());
  SetAttributeAsRead(added->TagName, unit->TagName->GetAsString());
  network->Units->Append(added);
  added->StorageSave({std::string()});
  if (TProject* project = network->Project()) project->StorageSave({"ProjectSave"});
  if (!ExplorerManager) return;
  TNodeManager* manager = TUnitNodeManagers::GetNodeManager(added->GetUnitType());
  ExplorerManager->AddItem(added, manager);
  if (TNodeManager* selected = ExplorerManager->SelectListItemByFlashObject(added)) selected->SetItemFocus();
}

// ---------------------------------------------------------------------------
// Closing

bool TddKelvoUnit::CloseForExit() {
  if (Form) {
    Form->raise();
    Form->activateWindow();
  }
  TKELVOUnit* unit = GetKelvoUnit();
  TMessageBoxRequest question;
  question.Caption = SkerryProductName;
  question.Text = "The dialog of unit \"" + (unit ? unit->GetUnitName() : std::string()) +
                  "\" is still open.\r\nClose it and lose the changes that were not saved?";
  question.Buttons = {mbYes, mbNo};
  question.DefaultButton = mbNo;
  if (DialogService().MessageBox(question) != mbYes) return false;
  // Cancel may free this director.
  OnCancel();
  return true;
}

namespace {

// Unsaved edits are dropped: the names, and the applications and groups that
// the pages change on the unit itself, are read back. The unit's views hear
// of it once, when all of it is back: each step told apart has the units
// list redraw and read the unit's row again.
void ReadBackUnsavedUnit(TKELVOUnit* Unit) {
  Unit->BeginUpdate();
  try {
    Unit->ApplicationsLoaded = false;
    if (Unit->IsPhysicalUnit) {
      Unit->StorageLoad({"UnitAttributes"});
      Unit->Groups->Clear();
      Unit->StorageLoad({"PhysicalApplication"});
      Unit->StorageLoad({"PhysicalGroups"});
    } else {
      Unit->StorageLoad({"UnitAttributes", "Database"});
      Unit->DatabaseGroupsLoaded = false;
      Unit->StorageLoad({"Groups"});
    }
  } catch (...) {
    Unit->EndUpdate();
    throw;
  }
  Unit->EndUpdate();
}

}  // namespace

void TddKelvoUnit::OnDirectorFinished() {
  TKELVOUnit* unit = GetKelvoUnit();
  bool sessionsEnded = false;
  if (unit) {
    try {
      if (unit->GetIsInProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock"});
      if (unit->GetIsInDBProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock", "Database"});
      sessionsEnded = true;
    } catch (const std::exception& e) {
      LogCaught("Closing a unit dialog", e);
    }
  }
  if (sessionsEnded && Form && Form->result() != QDialog::Accepted) {
    // Read back once the pages and their controls are gone: bound to the
    // unit, every control would follow each part of it as it comes, in the
    // step that closes the window. A unit freed meanwhile (its project
    // deleted, its site read again) is not read.
    auto watch = std::make_shared<TFlashElementStateSubscriber>(unit, true, nullptr);
    LeaveForAfterFreed(this, [watch] {
      auto* kept = dynamic_cast<TKELVOUnit*>(watch->GetObservedObject());
      if (!kept) return;
      try {
        ReadBackUnsavedUnit(kept);
      } catch (const std::exception& e) {
        LogCaught("Closing a unit dialog", e);
      }
    });
  }
  TddFoundationObject::OnDirectorFinished();
}

void RegisterUnitDirectorErrors() { RegisterUnitDialogModule(); }
