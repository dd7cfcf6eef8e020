#include "QVA_TcdViraEnvironment.h"

#include <QGroupBox>
#include <QToolButton>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_Graphics.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TfrmViraEnvironment.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TcdViraEnvironment);

TcdViraEnvironment::TcdViraEnvironment()
    : FApplicationLink(new TFlashExpressionLink(&FLinks)), FUnitLink(new TFlashObjectLink(&FLinks)) {}

TcdViraEnvironment::~TcdViraEnvironment() {
  FLinks.Destroying();
  FUnit = nullptr;
}

TfrmViraEnvironment* TcdViraEnvironment::Form() const { return FForm; }

void TcdViraEnvironment::Initialise(TfrmViraEnvironment* Form, TKelvoViraInputUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  FUnitLink->SetFlashObject(FUnit);
  FApplicationLink->GetFlashController()->SetRootLink(FUnitLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
  SetupFormAsTab();
  SetupFlashComponents();
  SetupNonFlashComponents();
  PopulateNonFlashComponents();
  QObject::connect(FForm->chkLinkEnabled, &QCheckBox::toggled, FForm, [this](bool) { HandleFormCorridorEnableChecked(); });
  HandleFormCorridorEnableChecked();
}

void TcdViraEnvironment::SetupFormAsTab() { InitialiseFormAsTab(FForm); }

void TcdViraEnvironment::SetupFlashComponents() {}

void TcdViraEnvironment::SetupNonFlashComponents() {}

void TcdViraEnvironment::HandleFormCorridorEnableChecked() {}

TInputBlock* TcdViraEnvironment::CorridorBlock() const {
  auto* pro = dynamic_cast<TCoreViraProInputUnit*>(FUnit);
  return pro ? pro->GetCorridorLinkCorridorBlock() : nullptr;
}

TInputBlock* TcdViraEnvironment::OfficeBlock() const {
  auto* pro = dynamic_cast<TCoreViraProInputUnit*>(FUnit);
  return pro ? pro->GetCorridorLinkOfficeBlock() : nullptr;
}

void TcdViraEnvironment::UpdateTimerButtonsEnabled() {}

void TcdViraEnvironment::HandleFormCorridorBlockTimerClicked() {}

void TcdViraEnvironment::HandleFormOfficeBlockTimerClicked() {}
