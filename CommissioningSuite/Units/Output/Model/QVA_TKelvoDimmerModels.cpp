/*
 * Supplies what sets the dimmer, relay and analogue output models apart: capability flags, the
 * type codes each converts to, and whether a burden is present. Channels and logic groups come
 * from the shared dimmer unit, whose init builds them from the counts each class answers.
 */
#include "QVA_TKelvoDimmerModels.h"

#include "QVA_TUnitTypeFactory.h"

// Each line defines a model's constructor and destructor and registers its class. The constructor
// sets no flags; they come from init, which runs once the object is complete.
KELVO_OUTPUT_MODEL_BODY(TFDRDN4, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TFDRDN8, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TVOQDN4, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TFDRDS8, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TFDRPR1, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TFDRPR2, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TFDRPR4, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TSWTDN4, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TSWTDN12, TKelvoDimmerUnit)
KELVO_OUTPUT_MODEL_BODY(TSWTDC4, TKelvoDimmerUnit)

// Flags
void TFDRDN4::init() { TKelvoDimmerUnit::init(); }
void TFDRDN8::init() { TKelvoDimmerUnit::init(); }
// The base init must come first in each of these methods: it clears every capability flag, so one
// set before it would be lost.
void TVOQDN4::init() {
  TKelvoDimmerUnit::init();
  IsAnalogueOutput = true;
}
void TFDRDS8::init() {
  TKelvoDimmerUnit::init();
  IsDSI = true;
}
void TFDRPR1::init() {
  TKelvoDimmerUnit::init();
  HasChannelCurrent = true;
}
void TFDRPR2::init() {
  TKelvoDimmerUnit::init();
  HasChannelCurrent = true;
}
void TFDRPR4::init() {
  TKelvoDimmerUnit::init();
  HasChannelCurrent = true;
}
void TSWTDN4::init() {
  TKelvoDimmerUnit::init();
  IsRelay = true;
  NoRecoveryDelay = true;
}
void TSWTDN12::init() {
  TKelvoDimmerUnit::init();
  IsRelay = true;
  NoRecoveryDelay = true;
}
void TSWTDC4::init() {
  TKelvoDimmerUnit::init();
  IsRelay = true;
  // The base init has already left this false; the line spells out how this relay differs from the
  // other two.
  NoRecoveryDelay = false;
}

// Conversions
bool TFDRDN4::IsConvertableTo(TKELVOUnit* Unit) { return OutputTypeCodeIsOneOf(Unit, {"FDRDN8", "FDRDU4"}); }
// The two models name each other and share FDRDU4 as a further target.
bool TFDRDN8::IsConvertableTo(TKELVOUnit* Unit) { return OutputTypeCodeIsOneOf(Unit, {"FDRDN4", "FDRDU4"}); }
// Models without a code list of their own leave the answer to the base class.
bool TVOQDN4::IsConvertableTo(TKELVOUnit* Unit) { return TKelvoDimmerUnit::IsConvertableTo(Unit); }
bool TFDRDS8::IsConvertableTo(TKELVOUnit* Unit) { return TKelvoDimmerUnit::IsConvertableTo(Unit); }
bool TFDRPR1::IsConvertableTo(TKELVOUnit* Unit) { return TKelvoDimmerUnit::IsConvertableTo(Unit); }
bool TFDRPR2::IsConvertableTo(TKELVOUnit* Unit) { return TKelvoDimmerUnit::IsConvertableTo(Unit); }
bool TFDRPR4::IsConvertableTo(TKELVOUnit* Unit) { return TKelvoDimmerUnit::IsConvertableTo(Unit); }
bool TSWTDN4::IsConvertableTo(TKELVOUnit* Unit) {
  return OutputTypeCodeIsOneOf(Unit, {"SWTDN8", "SWTDN8SP", "SWTDN12"});
}
bool TSWTDN12::IsConvertableTo(TKELVOUnit* Unit) {
  return OutputTypeCodeIsOneOf(Unit, {"SWTDN4", "SWTDN8", "SWTDN8SP"});
}
bool TSWTDC4::IsConvertableTo(TKELVOUnit* Unit) { return TKelvoDimmerUnit::IsConvertableTo(Unit); }

// Burden
bool TFDRDN4::GetBurdenPresent() { return true; }
bool TFDRDN8::GetBurdenPresent() { return true; }
// The one model here that answers false.
bool TVOQDN4::GetBurdenPresent() { return false; }
bool TFDRDS8::GetBurdenPresent() { return true; }
bool TFDRPR1::GetBurdenPresent() { return true; }
bool TFDRPR2::GetBurdenPresent() { return true; }
bool TFDRPR4::GetBurdenPresent() { return true; }
bool TSWTDN4::GetBurdenPresent() { return true; }
bool TSWTDN12::GetBurdenPresent() { return true; }
bool TSWTDC4::GetBurdenPresent() { return true; }
