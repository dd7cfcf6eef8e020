#include "QVA_TddKelvoInputBASE.h"

#include <QWidget>

#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInputUnit.h"

namespace {
constexpr int CreateMissingGroupsMessage = 1044;
constexpr int32_t UnusedApplicationAddress = 255;
}  // namespace

// The links and lists exist from construction, so handlers can be hung on
// them before the session is open.
TddKelvoInputBASE::TddKelvoInputBASE()
    : LinkManager(std::make_unique<TFlashLinkManager>()), SubControllers(std::make_unique<TCustomObjectManager>()) {
  UnitLink = new TFlashObjectLink();
  LinkManager->AddObject(UnitLink);
  ApplicationLink = new TFlashExpressionLink();
  LinkManager->AddObject(ApplicationLink);
  SubControllers->OwnsObjects = true;
}

TddKelvoInputBASE::~TddKelvoInputBASE() {
  ApplicationLink = nullptr;
  UnitLink = nullptr;
  LinkManager.reset();
  SubControllers.reset();
}

TKelvoInputUnit* TddKelvoInputBASE::KelvoUnit() const { return dynamic_cast<TKelvoInputUnit*>(GetKelvoUnit()); }

void TddKelvoInputBASE::HandleUnitDecisionCreateApplicationGroups(TKelvoInputUnit* /*Sender*/, bool& Create) {
  if (!FDecisionAsked) {
    FDecisionAsked = true;
    FCreateGroups = QVAError(CreateMissingGroupsMessage) == 1;
  }
  Create = FCreateGroups;
}

void TddKelvoInputBASE::InstallUnitDecisionHandler() {
  if (TKelvoInputUnit* unit = KelvoUnit())
    unit->OnUnitDecisionCreateApplicationGroups = [this](TKelvoInputUnit* Sender, bool& Create) {
      HandleUnitDecisionCreateApplicationGroups(Sender, Create);
    };
}

void TddKelvoInputBASE::RemoveUnitDecisionHandler() {
  if (TKelvoInputUnit* unit = KelvoUnit()) unit->OnUnitDecisionCreateApplicationGroups = nullptr;
}

void TddKelvoInputBASE::AllowApplication1(TKELVOApplication* Application, bool& Allow) {
  TddKelvoUnit::AllowApplication1(Application, Allow);
  TKELVOUnit* unit = GetKelvoUnit();
  if (!Application || !unit) return;
  if (Application == unit->GetApplication2Object() || Application->GetAddressAsInteger() == UnusedApplicationAddress)
    Allow = false;
}

void TddKelvoInputBASE::AllowApplication2(TKELVOApplication* Application, bool& Allow) {
  TddKelvoUnit::AllowApplication2(Application, Allow);
  TKELVOUnit* unit = GetKelvoUnit();
  if (!Application || !unit) return;
  if (Application == unit->GetApplicationObject() && Application->GetAddressAsInteger() != UnusedApplicationAddress)
    Allow = false;
}

void TddKelvoInputBASE::FreeDirectorAndForm(TObject* Controller, QWidget* Form) {
  delete Controller;
  // Freed where it stands: taken out of its parent first, the page and every
  // control on it would resolve their fonts and palettes anew as a window of
  // their own, only to be freed.
  delete Form;
}
