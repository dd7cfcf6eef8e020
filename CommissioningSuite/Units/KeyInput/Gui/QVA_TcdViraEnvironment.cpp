/*
 * Runs the environment page of a Vira unit, where an enable box, a group and two blocks describe a
 * corridor link. The unit supplies the attribute names, so the same controls can serve units that
 * store the link differently. Ticking the enable box opens the rest of the panel, and each timer
 * button additionally needs its own block to be set. Changes of the box or of either block
 * attribute all end in UpdateTimerButtonsEnabled, which reads the current state afresh.
 */
#include "QVA_TcdViraEnvironment.h"

#include <QGroupBox>
#include <QToolButton>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_Graphics.h"
#include "QVA_TKelvoViraInputUnit.h"
#include "QVA_TfrmViraEnvironment.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TcdViraEnvironment);

TcdViraEnvironment::TcdViraEnvironment()
    : FApplicationLink(new TFlashExpressionLink(&FLinks)), FUnitLink(new TFlashObjectLink(&FLinks)) {}

// The disconnect works because these controls' handlers were connected with the form as their
// context object. A further control whose handler captures this has to be added to the list.
TcdViraEnvironment::~TcdViraEnvironment() {
  // The form may outlive its controller: its controls call it no more.
  if (FForm)
    for (QObject* control : std::initializer_list<QObject*>{FForm->chkLinkEnabled, FForm->btnCorridorBlockTimer,
                                                            FForm->btnOfficeBlockTimer})
      QObject::disconnect(control, nullptr, FForm, nullptr);
  FLinks.Destroying();
  FUnit = nullptr;
}

TfrmViraEnvironment* TcdViraEnvironment::Form() const { return FForm; }

void TcdViraEnvironment::Initialise(TfrmViraEnvironment* Form, TKelvoViraInputUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  FUnitLink->SetFlashObject(FUnit);
  // The link group list takes its groups from the unit's ApplicationObject, which this link
  // follows from the unit.
  FApplicationLink->GetFlashController()->SetRootLink(FUnitLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
  SetupFormAsTab();
  SetupFlashComponents();
  SetupNonFlashComponents();
  PopulateNonFlashComponents();
  QObject::connect(FForm->chkLinkEnabled, &QCheckBox::toggled, FForm, [this](bool) { HandleFormCorridorEnableChecked(); });
  // The toggled signal was connected after the box was bound and its value possibly set, so the
  // panel and buttons are brought into line once by hand.
  HandleFormCorridorEnableChecked();
}

void TcdViraEnvironment::SetupFormAsTab() { InitialiseFormAsTab(FForm); }

// Each unit with a corridor link names its own attributes; the corridor
// box of any other unit stays open with nothing bound.
void TcdViraEnvironment::SetupFlashComponents() {
  FForm->grpCorridorLink->setEnabled(true);
  const TKelvoViraInputUnit::TCorridorLinkAttributeNames names = FUnit->CorridorLinkAttributeNames();
  if (!names.Active.empty()) {
    PrepareFlashCheckbox(FForm->chkLinkEnabled, FUnitLink, names.Active, "", false, umChange);
    PrepareFlashComboBox(FForm->cmbLinkEnableGroup, FApplicationLink, "Groups", FUnitLink, names.Group, false,
                         umChange, "", false, umChange, fssAscending);
    PrepareFlashComboBox(FForm->cmbLinkCorridorBlock, FUnitLink, "Blocks", FUnitLink, names.CorridorBlock, false,
                         umChange, "", false, umChange, fssNone);
    PrepareFlashComboBox(FForm->cmbLinkOfficeBlock, FUnitLink, "Blocks", FUnitLink, names.OfficeBlock, false,
                         umChange, "", false, umChange, fssNone);
    // Both block attributes are watched, so choosing or clearing a block updates its timer button
    // without the enable box being touched.
    for (const std::string& block : {names.CorridorBlock, names.OfficeBlock})
      FBlockLinks.AddObjectExpression(FUnit, block,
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

// Asks the unit each time and keeps no copy, so the answer follows the attribute; null means no
// unit or no block.
TInputBlock* TcdViraEnvironment::CorridorBlock() const { return FUnit ? FUnit->GetCorridorLinkCorridorBlock() : nullptr; }

TInputBlock* TcdViraEnvironment::OfficeBlock() const { return FUnit ? FUnit->GetCorridorLinkOfficeBlock() : nullptr; }

// A timer button without its block would open the dialog on nothing.
void TcdViraEnvironment::UpdateTimerButtonsEnabled() {
  if (!FForm) return;
  // Both conditions must hold for each button: with the link ticked, a corridor block set and no
  // office block, only the corridor button is enabled.
  const bool linked = FForm->chkLinkEnabled->isChecked();
  FForm->btnCorridorBlockTimer->setEnabled(linked && CorridorBlock() != nullptr);
  FForm->btnOfficeBlockTimer->setEnabled(linked && OfficeBlock() != nullptr);
}

void TcdViraEnvironment::HandleFormCorridorBlockTimerClicked() {
  // The block is fetched again at the click, and if there is none the dialog is not opened.
  if (TInputBlock* block = CorridorBlock()) ExecuteDialog_FunctionTimerOnly(block);
}

void TcdViraEnvironment::HandleFormOfficeBlockTimerClicked() {
  if (TInputBlock* block = OfficeBlock()) ExecuteDialog_FunctionTimerOnly(block);
}
