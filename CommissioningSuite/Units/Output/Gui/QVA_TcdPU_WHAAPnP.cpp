/*
 * Shows and edits the zone of an amplifier, as a matrix switcher number and a zone on that
 * switcher, next to the zone the unit currently reports. Initialise fills the lists from the unit
 * and tries to read the active zone, and the update button repeats that read. The check box
 * decides whether the programmed zone can be edited or the active zone is shown. Showing the form
 * runs the check box handler once and ends the initialising phase.
 */
#include "QVA_TcdPU_WHAAPnP.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "Commands/MarloCommand.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TfrmPU_WHAA.h"
#include "TFlashCheckBox.h"

QVA_REGISTER_CLASS(TcdPU_WHAAPnP);

namespace {
constexpr int32_t CannotAccessNetworkMessage = 4496;
constexpr int32_t PnPOffWarningMessage = 4497;
constexpr int32_t NoActiveZone = 255;
}  // namespace

TcdPU_WHAAPnP::TcdPU_WHAAPnP() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

TcdPU_WHAAPnP::~TcdPU_WHAAPnP() { FLinks.Destroying(); }

void TcdPU_WHAAPnP::Initialise(QWidget* Panel, TPU_WHAA* Unit) {
  // The flag stays set beyond this method and is cleared in HandleAfterShow, so the handler's
  // first run on showing the form does not warn the user about a choice they did not make.
  FInitialising = true;
  Panel->show();
  FUnit = Unit;
  FUnitLink->SetFlashObject(Unit);
  if (!FForm) {
    FForm = new TfrmPU_WHAAPnP(Panel);
    InitialiseFormAsTab(FForm);
    QObject::connect(FForm->chbUsePnP, &QCheckBox::clicked, FForm, [this] { HandleUsePnPClick(); });
    QObject::connect(FForm->btnUpdate, &QPushButton::clicked, FForm, [this] { HandleUpdateClick(); });
    QObject::connect(FForm->cmbMatrixSwitcherNo, &QComboBox::activated, FForm, [this] { HandleComboChange(); });
    QObject::connect(FForm->cmbZoneNumber, &QComboBox::activated, FForm, [this] { HandleComboChange(); });
    FForm->OnAfterShow = [this](QWidget*) { HandleAfterShow(); };
  }
  PrepareFlashCheckbox(FForm->chbUsePnP, FUnitLink, "UsePnP", "", false, umChange);
  SetupComponents();
}

bool TcdPU_WHAAPnP::Reachable() { return FUnit->IsPhysicalUnit || FUnit->HasMatchingPhysicalUnit(); }

void TcdPU_WHAAPnP::SetupComponents() {
  FForm->cmbMatrixSwitcherNo->clear();
  FForm->cmbMatrixSwitcherNo->addItems({"1", "2", "3"});
  // The unit counts switchers and zones from 0, which matches the list index, while the entries
  // read from 1. Switcher number 0 thus selects the entry "1".
  FForm->cmbMatrixSwitcherNo->setCurrentIndex(FUnit->GetMatrixSwitcherNumber());
  FForm->cmbZoneNumber->clear();
  for (int i = 1; i <= 8; ++i) FForm->cmbZoneNumber->addItem(QString::number(i));
  FForm->cmbZoneNumber->setCurrentIndex(FUnit->GetRelativeProgrammedZoneNumber());
  FForm->btnUpdate->setEnabled(Reachable());
  LoadAndDisplayActiveZone();
}

void TcdPU_WHAAPnP::ShowActiveZone() {
  FForm->edtActiveZoneMSNo->setText(QString::number(FUnit->GetCurrentMatrixSwitcherNumber() + 1));
  FForm->edtActiveZoneNumber->setText(QString::number(FUnit->GetCurrentAmplifierNumber() + 1));
}

void TcdPU_WHAAPnP::LoadAndDisplayActiveZone() {
  if (!Reachable()) {
    // With no unit to ask, the active zone is set to 255 and the boxes are emptied, so no earlier
    // reading remains on show.
    FUnit->SetActiveZoneNumber(NoActiveZone);
    FForm->edtActiveZoneMSNo->clear();
    FForm->edtActiveZoneNumber->clear();
    return;
  }
  try {
    // The sync comes before the zone is read, and the boxes are filled only after both loads
    // succeed. A timeout in either skips ShowActiveZone and leaves the text as it was; other
    // exceptions pass to the caller.
    FUnit->StorageLoad({"ParameterSync", "TimeOut=10000"});
    FUnit->StorageLoad({"Zone"});
    ShowActiveZone();
  } catch (const EMarloCommandTimeOut&) {
    QVAError(CannotAccessNetworkMessage);
  }
}

void TcdPU_WHAAPnP::HandleComboChange() {
  const int switcher = FForm->cmbMatrixSwitcherNo->currentIndex();
  const int zone = FForm->cmbZoneNumber->currentIndex();
  // An index of -1 means no selection, and using it would give a wrong zone number.
  if (switcher < 0 || zone < 0) return;
  // Eight zones per switcher: entries "3" and "8" have indexes 2 and 7 and give 2 * 8 + 7 = 23,
  // the highest result; the lowest is 0.
  FUnit->SetProgrammedZoneNumber(switcher * 8 + zone);
}

void TcdPU_WHAAPnP::HandleUpdateClick() {
  FForm->btnUpdate->setEnabled(false);
  THourGlassScope hourglass;
  // Enables the button again on every way out. The QPointer covers a form that is destroyed before
  // the load returns.
  struct TEnable {
    QPointer<TfrmPU_WHAAPnP> Form;
    ~TEnable() {
      if (Form) Form->btnUpdate->setEnabled(true);
    }
  } enable{FForm};
  LoadAndDisplayActiveZone();
}

void TcdPU_WHAAPnP::HandleUsePnPClick() {
  const bool usePnP = FForm->chbUsePnP->isChecked();
  if (!FInitialising && !usePnP) QVAError(PnPOffWarningMessage);
  // The warning above does not depend on visibility, but the controls are left alone until the
  // form is shown, when HandleAfterShow calls this method again.
  if (!FForm->isVisible()) return;
  ComponentEnabled(FForm->cmbMatrixSwitcherNo, !usePnP);
  ComponentEnabled(FForm->cmbZoneNumber, !usePnP);
  if (usePnP) {
    // Setting the index in code does not emit activated, so HandleComboChange is not run and the
    // unit keeps its programmed zone. The other branch reads it back when the box is cleared.
    FForm->cmbMatrixSwitcherNo->setCurrentIndex(-1);
    FForm->cmbZoneNumber->setCurrentIndex(-1);
    FForm->btnUpdate->setEnabled(Reachable());
    if (Reachable()) {
      // Shows the numbers the unit already holds; only the update button and Initialise read from
      // the network.
      ShowActiveZone();
    } else {
      FForm->edtActiveZoneMSNo->clear();
      FForm->edtActiveZoneNumber->clear();
    }
  } else {
    FForm->edtActiveZoneMSNo->clear();
    FForm->edtActiveZoneNumber->clear();
    FForm->btnUpdate->setEnabled(false);
    FForm->cmbMatrixSwitcherNo->setCurrentIndex(FUnit->GetMatrixSwitcherNumber());
    FForm->cmbZoneNumber->setCurrentIndex(FUnit->GetRelativeProgrammedZoneNumber());
  }
}

void TcdPU_WHAAPnP::HandleAfterShow() {
  // Must run before the flag is cleared, otherwise opening the page with the box unticked would
  // bring up the warning.
  HandleUsePnPClick();
  FInitialising = false;
}
