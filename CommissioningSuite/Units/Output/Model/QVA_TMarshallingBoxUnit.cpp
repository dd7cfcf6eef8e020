/*
 * Defines the nine-channel boxes and the DIN relays: init runs the base setup and then sets the
 * flags of the model, while the slot predicates say which group slots carry channels. A box keeps
 * its emergency group in an attribute whose change handler passes it on to channel index 8, so the
 * setter only has to write the attribute.
 */
#include "QVA_TMarshallingBoxUnit.h"

#include "QVA_TKELVOApplication.h"

QVA_UNIT_CONSTRUCTOR(TMarshallingBoxUnit);
QVA_REGISTER_CLASS(TMarshallingBoxUnit);
KELVO_OUTPUT_MODEL_BODY(TVOQQB8, TMarshallingBoxUnit)
KELVO_OUTPUT_MODEL_BODY(TDSIQB8, TMarshallingBoxUnit)
KELVO_OUTPUT_MODEL_BODY(TSWTQB8, TMarshallingBoxUnit)
KELVO_OUTPUT_MODEL_BODY(TSWTDN8, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TSWTDN8SP, TSWTDN8)

namespace {
constexpr int BoxEmergencyChannel = 8;

// Slots 0, 5, 6 and from FirstLogicSlot on hold no channel of their own.
bool IsRelayChannelSlot(int Index, int FirstLogicSlot) {
  // With FirstLogicSlot 11, slots 1 to 4 and 7 to 10 pass, eight channels; with 12, slot 11 passes
  // too, the ninth. An index above 15 also passes.
  return !(Index == 0 || Index == 5 || Index == 6 || (Index >= FirstLogicSlot && Index <= 15));
}
}  // namespace

TMarshallingBoxUnit::TMarshallingBoxUnit(TFlashWorkSpace* AWorkSpace) : TKelvoDimmerUnit(AWorkSpace) {
  EmergencyLightingGroup = new TObjectReferenceAttribute(GetAttributeManager(), "EmergencyLightingGroup");
  EmergencyLightingGroup->OnAttributeChange = [this](TObject*) { OnEmergencyLightingGroupChange(); };
}

TMarshallingBoxUnit::~TMarshallingBoxUnit() {
  BeforeDestruction();
  // The handler captures this, so it is detached before the object goes.
  EmergencyLightingGroup->OnAttributeChange = nullptr;
}

void TMarshallingBoxUnit::init() {
  TKelvoDimmerUnit::init();
  MarshallingBox = true;
}

TKelvoGroup* TMarshallingBoxUnit::GetEmergencyLightingGroup() {
  return dynamic_cast<TKelvoGroup*>(EmergencyLightingGroup->GetFlashObject());
}
void TMarshallingBoxUnit::SetEmergencyLightingGroup(TKelvoGroup* Value) { EmergencyLightingGroup->SetFlashObject(Value); }

void TMarshallingBoxUnit::OnEmergencyLightingGroupChange() {
  // Without a ninth channel the group stays in the attribute alone.
  if (Channels->GetCount() > BoxEmergencyChannel)
    Channels->GetItem(BoxEmergencyChannel)->SetGroup(GetEmergencyLightingGroup());
}

void TDSIQB8::init() {
  TMarshallingBoxUnit::init();
  IsDSI = true;
}

void TSWTQB8::init() {
  TMarshallingBoxUnit::init();
  IsRelay = true;
  NoRecoveryDelay = false;
}

bool TSWTQB8::IsInteractionGroup(int Index) { return IsRelayChannelSlot(Index, 12); }

void TSWTDN8::init() {
  TKelvoDimmerUnit::init();
  IsRelay = true;
  NoRecoveryDelay = true;
}

bool TSWTDN8::IsConvertableTo(TKELVOUnit* Unit) { return OutputTypeCodeIsOneOf(Unit, {"SWTDN4", "SWTDN12", "SWTDN8SP"}); }
bool TSWTDN8::IsInteractionGroup(int Index) { return IsRelayChannelSlot(Index, 11); }

bool TSWTDN8SP::IsConvertableTo(TKELVOUnit* Unit) { return OutputTypeCodeIsOneOf(Unit, {"SWTDN4", "SWTDN12", "SWTDN8"}); }
bool TSWTDN8SP::IsInteractionGroup(int Index) { return IsRelayChannelSlot(Index, 12); }

bool UsesRelaySlotLayout(TKelvoDimmerUnit* Unit) {
  // The cast to TSWTDN8 also matches TSWTDN8SP, which derives from it; a null unit gives false.
  return dynamic_cast<TSWTQB8*>(Unit) || dynamic_cast<TSWTDN8*>(Unit);
}
