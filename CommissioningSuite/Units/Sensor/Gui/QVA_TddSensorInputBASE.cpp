/*
 * Supplies the parts shared by sensor dialogs that show a live reading. A derived director calls
 * the protected helpers while it sets itself up and implements SetRefreshing and ShowReading,
 * which the refresh box and the reading's watch call. HookRefreshBox has to come before
 * StartRefreshWhenOnTheBus, which ticks the box stored there. OK, Apply and Cancel each stop the
 * refresh before the base class does its work.
 */
#include "QVA_TddSensorInputBASE.h"

#include <QCheckBox>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_GUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInputUnit.h"
#include "QVA_TfrmLearnUnitGlobal.h"
#include "TFlashComboBox.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TddSensorInputBASE);

TddSensorInputBASE::TddSensorInputBASE() = default;

TddSensorInputBASE::~TddSensorInputBASE() {
  // Goes first because its callback calls ShowReading, which is pure virtual here, and the derived
  // part of the director is already destroyed.
  FReadingLink.reset();
  // The combos belong to the form and may outlive this director. Their filters hold pointers to
  // the unit's attributes, so they are removed from each combo that still exists.
  for (const QPointer<TFlashComboBox>& combo : FExclusiveCombos)
    if (combo) combo->OnIncludeItem = nullptr;
  for (const QPointer<TcdGroupComboMicroButtons>& buttons : FGroupButtons) delete buttons.data();
  // The controller was given the page, so it is released before the page is deleted.
  FGlobalController.reset();
  if (FGlobalPage) {
    FGlobalPage->setParent(nullptr);
    delete FGlobalPage.data();
  }
}

void TddSensorInputBASE::ValidateObject(bool Valid) {
  if (Valid) return;
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

void TddSensorInputBASE::EmbedGlobalPage(QWidget* Page) {
  FGlobalPage = new TfrmLearnUnitGlobal(Page);
  FGlobalController = std::make_unique<TcdLearnUnitGlobal>();
  FGlobalController->Initialise(FGlobalPage, KelvoUnit());
}

void TddSensorInputBASE::WatchReading(const std::string& Attribute) {
  FReadingLink = std::make_unique<TFlashObjectExpressionLink>();
  FReadingLink->SetFlashObject(KelvoUnit());
  FReadingLink->SetExpression(Attribute);
  FReadingLink->SetOnExpressionChange([this](TObject*, TFlashElement*, const std::string&) { ShowReading(); });
  FReadingLink->SetActive(true);
}

void TddSensorInputBASE::HookRefreshBox(QCheckBox* Box) {
  FRefreshBox = Box;
  QObject::connect(Box, &QCheckBox::clicked, Box, [this](bool Checked) {
    SetRefreshing(Checked);
    ShowReading();
  });
}

void TddSensorInputBASE::StartRefreshWhenOnTheBus() { SetCheckboxChecked(FRefreshBox, KelvoUnit()->HasMatchingPhysicalUnit()); }

void TddSensorInputBASE::StopRefresh() {
  if (FRefreshBox) SetCheckboxChecked(FRefreshBox, false);
}

void TddSensorInputBASE::MakeGroupCombosExclusive(
    const std::vector<std::pair<TFlashComboBox*, TObjectReferenceAttribute*>>& Combos) {
  for (const auto& [combo, own] : Combos) {
    FGroupButtons.emplace_back(new TcdGroupComboMicroButtons(combo, false));
    FExclusiveCombos.emplace_back(combo);
    // The combo's own attribute is left out, or it would hide the group it holds. If the control
    // group is 5, the enable and economy combos drop 5, but the control combo still offers it.
    std::vector<TObjectReferenceAttribute*> others;
    for (const auto& [other, attribute] : Combos)
      if (other != combo) others.push_back(attribute);
    // The list is copied into the filter, but the attributes are read at each call, so a later
    // choice counts the next time items are offered. Include is only ever cleared here, never set.
    combo->OnIncludeItem = [others](QObject*, TFlashElement* Item, TFlashHandle*, bool& Include) {
      auto* group = dynamic_cast<TKelvoGroup*>(Item);
      if (!group || group->GetAddressAsInteger() == UnusedGroupAddress) return;
      for (TObjectReferenceAttribute* attribute : others)
        if (attribute->GetFlashObject() == group) Include = false;
    };
  }
}

// The refresh stops while the save runs and resumes as it was.
void TddSensorInputBASE::RunWithoutRefresh(bool Close, const std::function<void()>& Save) {
  // Read before StopRefresh, which unticks the box.
  const bool refreshing = FRefreshBox && FRefreshBox->isChecked();
  StopRefresh();
  // OK may end the dialog and free this director inside the save: nothing
  // of it is touched afterwards (a save that failed leaves the refresh off,
  // which the box shows).
  if (Close) {
    Save();
    return;
  }
  Save();
  // The box is tested again because it may have been deleted during the save.
  if (refreshing && FRefreshBox) SetCheckboxChecked(FRefreshBox, true);
}

void TddSensorInputBASE::OnOK() { RunWithoutRefresh(true, [this] { TddKelvoInputBASE::OnOK(); }); }

void TddSensorInputBASE::OnApply() { RunWithoutRefresh(false, [this] { TddKelvoInputBASE::OnApply(); }); }

void TddSensorInputBASE::OnCancel() {
  StopRefresh();
  TddKelvoInputBASE::OnCancel();
}
