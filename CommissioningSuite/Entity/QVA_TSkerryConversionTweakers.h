// The fix-ups of unit conversions, one class per kind of difference between
// the two models, registered for their pairs of unit types. They work on the
// new unit's parameters by name only (the attributes of its agent, whose
// text is the server value), so they need no unit family.
//
// A parameter a tweak names that the new unit does not have is skipped; a
// list shorter than the positions a tweak reads takes 255 (unused) for the
// entries it lacks.
#pragma once

#include <string>

#include "QVA_TKelvoUnitConvertion.h"

class TAttributeManager;

// Keeps the parameter out of the programming written into the new unit,
// which then keeps the value it was created with.
void SetMutableFalse(TAttributeManager* Parameters, const std::string& Name);
// Sets the parameter to "0", which is then written.
void SetToZero(TAttributeManager* Parameters, const std::string& Name);

// The two numbers of "Application" swapped: "56 203" becomes "203 56".
class TTweakerPU_DAL2 : public TParameterTweaker {
  QVA_CLASS(TTweakerPU_DAL2, TParameterTweaker)
public:
  void TweakParameters(TAttributeManager* Parameters) override;
};

class TTweakerPU_DAL2B : public TTweakerPU_DAL2 {
  QVA_CLASS(TTweakerPU_DAL2B, TTweakerPU_DAL2)
};

// "GroupAddress" of the 8-channel relay (channels at positions 1-4 and
// 7-10) to the plain layout of the 4- and 12-channel relays (from 0 on).
class TTweakerSWTDN8_TO_X : public TParameterTweaker {
  QVA_CLASS(TTweakerSWTDN8_TO_X, TParameterTweaker)
public:
  void TweakParameters(TAttributeManager* Parameters) override;
};

// "GroupAddress" from the plain layout to the 8-channel relay's.
class TTweakerSWTDNX_TO_8 : public TParameterTweaker {
  QVA_CLASS(TTweakerSWTDNX_TO_8, TParameterTweaker)
public:
  void TweakParameters(TAttributeManager* Parameters) override;
};

// The universal dimmer keeps in "PowerUpDelay" what the other dimmers keep
// in "MaxDimmingLevel".
class TTweakerFDRDN_TO_FDRDU4 : public TParameterTweaker {
  QVA_CLASS(TTweakerFDRDN_TO_FDRDU4, TParameterTweaker)
public:
  void TweakParameters(TAttributeManager* Parameters) override;
};

class TTweakerFDRDU4_TO_FDRDN : public TParameterTweaker {
  QVA_CLASS(TTweakerFDRDU4_TO_FDRDN, TParameterTweaker)
public:
  void TweakParameters(TAttributeManager* Parameters) override;
};

// Key input units to the label units: their hardware settings stay the new
// unit's own and their label flavours start from none.
class TTweakerQMX : public TParameterTweaker {
  QVA_CLASS(TTweakerQMX, TParameterTweaker)
public:
  void TweakParameters(TAttributeManager* Parameters) override;
};

class TTweakerInputUnit : public TParameterTweaker {
  QVA_CLASS(TTweakerInputUnit, TParameterTweaker)
public:
  void TweakParameters(TAttributeManager* Parameters) override;
};

// The occupancy sensors keep their own light and learn settings.
class TTweakerDETPIR : public TParameterTweaker {
  QVA_CLASS(TTweakerDETPIR, TParameterTweaker)
public:
  void TweakParameters(TAttributeManager* Parameters) override;
};

// Registers every tweaker for its pairs with the conversion registry, once.
void RegisterSkerryConversionTweakers();
