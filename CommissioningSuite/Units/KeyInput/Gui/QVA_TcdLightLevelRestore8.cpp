/*
 * Connects a form of block rows and two radio buttons to a key input unit. Initialise stores both,
 * then links each visible row to its block and the radio pair to the unit's store flag. The flag
 * travels both ways: a radio change writes it to the unit, and a change in the unit sets the
 * radios again.
 */
#include "QVA_TcdLightLevelRestore8.h"

#include <QLabel>
#include <QRadioButton>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TfrmLightLevelRestore8.h"
#include "TFlashEdit.h"
#include "TFlashTrackBar.h"

QVA_REGISTER_CLASS(TcdLightLevelRestore8);

TcdLightLevelRestore8::TcdLightLevelRestore8() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

TcdLightLevelRestore8::~TcdLightLevelRestore8() {
  // The form may outlive this object, and its callback captures this, so it is cleared first.
  if (FForm) FForm->OnStoreChange = nullptr;
  FStoreLink.reset();
  FLinks.Destroying();
}

TfrmLightLevelRestore8* TcdLightLevelRestore8::Form() const { return FForm; }

void TcdLightLevelRestore8::Initialise(TfrmLightLevelRestore8* AForm, TCustomKeyInputUnit* AUnit) {
  FForm = AForm;
  FUnit = AUnit;
  FUnitLink->SetFlashObject(FUnit);
  SetupFormAsTab();
  SetupFlashHooks();
  SetupFlashComponents();
  SetupNonFlashComponents();
}

void TcdLightLevelRestore8::SetupFormAsTab() { InitialiseFormAsTab(FForm); }

void TcdLightLevelRestore8::SetupFlashComponents() {
  const int blocks = FUnit->Blocks->GetCount();
  for (int n = 1; n <= TfrmLightLevelRestore8::BlockRows; ++n) {
    TFlashEdit* group = FForm->GetGroupDisplayByBlockNumber(n);
    TFlashTrackBar* level = FForm->GetTrackBarByBlockNumber(n);
    QLabel* percent = FForm->GetPercentLabelByBlockNumber(n);
    // Rows count from 1 and blocks from 0: with 3 blocks, rows 1 to 3 show items 0 to 2 and later
    // rows are hidden and left unbound.
    const bool shown = n <= blocks;
    for (QWidget* w : {static_cast<QWidget*>(group), static_cast<QWidget*>(level), static_cast<QWidget*>(percent)})
      w->setVisible(shown);
    if (!shown) continue;
    TInputBlock* block = FUnit->Blocks->GetItem(n - 1);
    auto* blockLink = new TFlashObjectLink(&FLinks);
    blockLink->SetFlashObject(block);
    PrepareFlashEdit(group, blockLink, "Group", "", false, umChange);
    // The controller stays inactive until the bar has been given its starting position, which is
    // set by hand in percent.
    level->GetFlashController()->SetActive(false);
    PrepareFlashTrackBar(level, blockLink, "LightLevel", "0", false, umChange);
    level->GetFlashController()->SetActive(false);
    level->SetPosition(LevelToPercent(block->GetLightLevel()));
    level->GetFlashController()->SetActive(true);
  }
}

void TcdLightLevelRestore8::SetupNonFlashComponents() {
  FStoreLink = std::make_unique<TFlashObjectExpressionLink>();
  FStoreLink->SetFlashObject(FUnit);
  FStoreLink->SetExpression("EEPROMLevelStore");
  // The callback ignores its arguments and reads the flag from the unit again, so the radios
  // follow changes made elsewhere too.
  FStoreLink->SetOnExpressionChange([this](TObject*, TFlashElement*, const std::string&) { HandleStoreChange(); });
  FStoreLink->SetActive(true);
  FForm->OnStoreChange = [this](QRadioButton* Sender) { HandleStoreRadioChange(Sender); };
  UpdateStoreRadio();
}

void TcdLightLevelRestore8::UpdateStoreRadio() {
  if (!FForm || !FUnit) return;
  if (FUnit->GetEEPROMLevelStore())
    FForm->rdbRestorePrevious->setChecked(true);
  else
    FForm->rdbRestorePreset->setChecked(true);
}

void TcdLightLevelRestore8::HandleStoreChange() { UpdateStoreRadio(); }

void TcdLightLevelRestore8::HandleStoreRadioChange(QRadioButton*) {
  TUpdateScope update(FUnit);
  // One radio button is enough to decide the flag, whichever of the two sent the change.
  FUnit->SetEEPROMLevelStore(FForm->rdbRestorePrevious->isChecked());
}
