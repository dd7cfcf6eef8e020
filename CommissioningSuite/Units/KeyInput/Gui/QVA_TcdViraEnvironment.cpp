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

// A Vira-pro unit and its descendants bind the model's own names; the
// corridor box of any other unit stays open with nothing bound.
void TcdViraEnvironment::SetupFlashComponents() {
  FForm->grpCorridorLink->setEnabled(true);
  if (dynamic_cast<TKelvoViraProInputUnit*>(FUnit)) {
    PrepareFlashCheckbox(FForm->chkLinkEnabled, FUnitLink, "CorridorLinkEnable", "", false, umChange);
    PrepareFlashComboBox(FForm->cmbLinkEnableGroup, FApplicationLink, "Groups", FUnitLink, "CorridorMasterGroup", false,
                         umChange, "", false, umChange, fssAscending);
    PrepareFlashComboBox(FForm->cmbLinkCorridorBlock, FUnitLink, "Blocks", FUnitLink, "CorridorGroupBlock", false,
                         umChange, "", false, umChange, fssNone);
    PrepareFlashComboBox(FForm->cmbLinkOfficeBlock, FUnitLink, "Blocks", FUnitLink, "CorridorOfficeGroupBlock", false,
                         umChange, "", false, umChange, fssNone);
    FBlockLinks.AddObjectExpression(FUnit, "CorridorGroupBlock",
                                    [this](TObject*, TFlashElement*, const std::string&) { UpdateTimerButtonsEnabled(); });
    FBlockLinks.AddObjectExpression(FUnit, "CorridorOfficeGroupBlock",
                                    [this](TObject*, TFlashElement*, const std::string&) { UpdateTimerButtonsEnabled(); });
  }
  FForm->grpJoinMode->setEnabled(false);
  FForm->grpJoinMode->hide();
}

void TcdViraEnvironment::SetupNonFlashComponents() {
  for (QToolButton* button : {FForm->btnCorridorBlockTimer, FForm->btnOfficeBlockTimer}) {
    ComponentHint(button, "Edit the timer for this block");
    SetSpeedButtonGlyph(button, "ButtonIcons", "Details");
  }
  QObject::connect(FForm->btnCorridorBlockTimer, &QToolButton::clicked, FForm,
                   [this] { FlashGuarded([this] { HandleFormCorridorBlockTimerClicked(); }); });
  QObject::connect(FForm->btnOfficeBlockTimer, &QToolButton::clicked, FForm,
                   [this] { FlashGuarded([this] { HandleFormOfficeBlockTimerClicked(); }); });
}

void TcdViraEnvironment::HandleFormCorridorEnableChecked() {
  ComponentEnabled(FForm->pnlCorridorLinkEnabled, FForm->chkLinkEnabled->isChecked());
  UpdateTimerButtonsEnabled();
}

TInputBlock* TcdViraEnvironment::CorridorBlock() const {
  auto* pro = dynamic_cast<TCoreViraProInputUnit*>(FUnit);
  return pro ? pro->GetCorridorLinkCorridorBlock() : nullptr;
}

TInputBlock* TcdViraEnvironment::OfficeBlock() const {
  auto* pro = dynamic_cast<TCoreViraProInputUnit*>(FUnit);
  return pro ? pro->GetCorridorLinkOfficeBlock() : nullptr;
}

// A timer button without its block would open the dialog on nothing.
void TcdViraEnvironment::UpdateTimerButtonsEnabled() {
  if (!FForm) return;
  const bool linked = FForm->chkLinkEnabled->isChecked();
  FForm->btnCorridorBlockTimer->setEnabled(linked && CorridorBlock() != nullptr);
  FForm->btnOfficeBlockTimer->setEnabled(linked && OfficeBlock() != nullptr);
}

void TcdViraEnvironment::HandleFormCorridorBlockTimerClicked() {
  if (TInputBlock* block = CorridorBlock()) ExecuteDialog_FunctionTimerOnly(block);
}

void TcdViraEnvironment::HandleFormOfficeBlockTimerClicked() {
  if (TInputBlock* block = OfficeBlock()) ExecuteDialog_FunctionTimerOnly(block);
}
