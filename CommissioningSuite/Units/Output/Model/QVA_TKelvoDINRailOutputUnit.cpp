/*
 * Gives DIN-rail output units their shared attributes, their defaults and a test on type codes.
 * The constructor only creates the attributes; CreateComplete then calls the virtual init and
 * afterwards marks the unit as constructed, which GetIsLive needs before changes may cascade.
 */
#include "QVA_TKelvoDINRailOutputUnit.h"

#include <algorithm>
#include <string>

#include "QVA_TKELVOApplication.h"

QVA_UNIT_CONSTRUCTOR(TKelvoDINRailOutputUnit);
QVA_REGISTER_CLASS(TKelvoDINRailOutputUnit);

TKelvoDINRailOutputUnit::TKelvoDINRailOutputUnit(TFlashWorkSpace* AWorkSpace) : TKelvoLearnUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  LocalToggleEnable = new TBooleanAttribute(am, "LocalToggleEnable");
  CheckSum = new TBooleanAttribute(am, "CheckSum");
  LevelStoreEnable = new TBooleanAttribute(am, "LevelStoreEnable");
  NetworkPriority = new TBooleanAttribute(am, "NetworkPriority");
  OwnUnitAddress = new TIntegerAttribute(am, "OutputUnitAddress");
  RestrikeDelay = new TIntegerAttribute(am, "RestrikeDelay");
  InterLockingChannel = new TIntegerAttribute(am, "InterLockingChannel");
  NetworkAddress = new TIntegerAttribute(am, "NetworkAddress");
  AreaGroup = new TObjectReferenceAttribute(am, "AreaGroup");
}

TKelvoDINRailOutputUnit::~TKelvoDINRailOutputUnit() { BeforeDestruction(); }

void TKelvoDINRailOutputUnit::CreateComplete() {
  TKelvoLearnUnit::CreateComplete();
  // The channel counts are the concrete model's, known only now.
  init();
  // Set last, so that GetIsLive is still false while the first init runs and the defaults set off
  // no cascades.
  FConstructed = true;
}

// Null when no area is set or the referenced object is not a group.
TKelvoGroup* TKelvoDINRailOutputUnit::GetAreaAddress() {
  return dynamic_cast<TKelvoGroup*>(AreaGroup->GetFlashObject());
}
void TKelvoDINRailOutputUnit::SetAreaAddress(TKelvoGroup* Value) { AreaGroup->SetFlashObject(Value); }

// Out-of-range input is moved to the nearer limit: -5 is stored as 0 and 300 as 255.
void TKelvoDINRailOutputUnit::SetNetworkAddress(int32_t Value) { NetworkAddress->SetAsInteger(std::clamp(Value, 0, 255)); }
void TKelvoDINRailOutputUnit::SetUnitAddress(int32_t Value) { OwnUnitAddress->SetAsInteger(std::clamp(Value, 0, 255)); }

void TKelvoDINRailOutputUnit::init() {
  SetNetworkAddress(255);
  SetNetworkPriority(false);
  SetUnitAddress(255);
  SetRestrikeDelay(0);
  SetInterlockingChannel(0);
}

bool OutputTypeCodeIsOneOf(TKELVOUnit* Unit, std::initializer_list<const char*> Codes) {
  // No unit matches no code, so callers may pass null.
  if (!Unit) return false;
  const std::string code = Unit->GetUnitType();
  return std::any_of(Codes.begin(), Codes.end(), [&](const char* c) { return code == c; });
}
