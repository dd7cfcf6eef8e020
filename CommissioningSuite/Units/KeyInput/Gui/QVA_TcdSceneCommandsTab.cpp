/*
 * Provides the common binding work for pages that edit a scene's commands. A derived page calls
 * SetUnitAndScene first, since the group choosers, enumeration combos and level bars all depend on
 * the links or scene it sets. Each level bar is tied to one command by index: moving the bar
 * stores a level, and a watcher on that level moves the bar.
 */
#include "QVA_TcdSceneCommandsTab.h"

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_Maths.h"
#include "QVA_MicroButtons.h"
#include "QVA_TCustomSceneUnit.h"
#include "TFlashComboBox.h"
#include "TTrackBarEdit.h"

QVA_REGISTER_CLASS(TcdSceneCommandsTab);

namespace {
constexpr int LevelBits = 8;
}  // namespace

TcdSceneCommandsTab::TcdSceneCommandsTab()
    : FUnitLink(new TFlashObjectLink(&FLinks)),
      FSceneLink(new TFlashObjectLink(&FLinks)),
      FApplicationLink(new TFlashExpressionLink(&FLinks)),
      FLevelWatchers(std::make_unique<TFlashLinkManager>()) {}

TcdSceneCommandsTab::~TcdSceneCommandsTab() {
  // Bars and micro buttons are held by QPointers and may already have gone with the form. A
  // surviving bar loses its handler, which captures this.
  for (auto& bar : FLevelBars)
    if (bar) bar->OnChange = nullptr;
  FLevelWatchers.reset();
  for (auto& buttons : FMicroButtons) delete buttons.data();
  FLinks.Destroying();
}

void TcdSceneCommandsTab::SetUnitAndScene(TCustomSceneUnit* AUnit, TScene* AScene) {
  FUnit = AUnit;
  FScene = AScene;
  FUnitLink->SetFlashObject(FUnit);
  FSceneLink->SetFlashObject(FScene);
  FApplicationLink->GetFlashController()->SetRootLink(FUnitLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
}

void TcdSceneCommandsTab::BindGroupCombo(TFlashComboBox* Combo, TFlashObjectLink* Root,
                                         const std::string& Expression) {
  PrepareFlashComboBox(Combo, FApplicationLink, "Groups", Root, Expression, false, umChange, "", false, umChange,
                       fssAscending);
  AddMicroButtons(new TcdGroupComboMicroButtons(Combo, false));
}

void TcdSceneCommandsTab::BindEnumCombo(TFlashComboBox* Combo, TFlashObjectLink* Root,
                                        const std::string& Expression) {
  PrepareFlashComboBox(Combo, Root, Expression + "->EnumValues", Root, Expression, false, umChange, "", false,
                       umChange, fssNone);
}

void TcdSceneCommandsTab::AddMicroButtons(TcdComboMicroButtons* Buttons) { FMicroButtons.emplace_back(Buttons); }

void TcdSceneCommandsTab::BindLevelBar(TTrackBarEdit* Bar, int CommandIndex) {
  Bar->SetMin(0);
  Bar->SetMax(100);
  Bar->SetEditMode(emDecimal);
  Bar->SetFrequency(10);
  FLevelBars.emplace_back(Bar);
  // The bar shows its level before the handler is attached and before the watcher starts.
  ShowLevel(Bar, CommandIndex);
  Bar->OnChange = [this, Bar, CommandIndex](QObject*) { StoreLevel(Bar, CommandIndex); };
  FLevelWatchers->AddObjectExpression(FScene, "Commands[" + std::to_string(CommandIndex) + "].Level",
                                      [this, Bar, CommandIndex](TObject*, TFlashElement*, const std::string&) {
                                        ShowLevel(Bar, CommandIndex);
                                      });
}

// There are 256 levels but only 101 bar positions, so some levels share a position. After a drag,
// StoreLevel sets the level, the watcher calls back here, and the position already converts to
// that level, which ends the round trip.
void TcdSceneCommandsTab::ShowLevel(TTrackBarEdit* Bar, int CommandIndex) {
  if (!FScene || CommandIndex >= FScene->Commands->GetCount()) return;
  const int32_t level = FScene->Commands->GetItem(CommandIndex)->GetLevel();
  // A bar at the position the level shows must not store its rounding back.
  if (PercentageToByte(Bar->GetPosition(), LevelBits) == level) return;
  FShowingLevel = true;
  Bar->SetPosition(ByteToPercentage(static_cast<uint8_t>(level & 255), LevelBits));
  FShowingLevel = false;
}

void TcdSceneCommandsTab::StoreLevel(TTrackBarEdit* Bar, int CommandIndex) {
  // An index past the last command stores nothing, so a bar without a command has no effect.
  if (FShowingLevel || !FScene || CommandIndex >= FScene->Commands->GetCount()) return;
  FScene->Commands->GetItem(CommandIndex)->SetLevel(PercentageToByte(Bar->GetPosition(), LevelBits));
}
