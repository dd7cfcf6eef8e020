// The gateway between a wired network and its wireless units. It keeps a
// cache of the wireless units it reaches, which the physical units view
// offers to refresh. The wireless family gives it its behaviour and its type
// codes; until then it is only the class that the view looks for by name.
#pragma once

#include "QVA_TKELVOUnit.h"

inline constexpr const char* WirelessGatewayUnitClassName = "TKelvoWirelessGatewayUnit";

class TKelvoWirelessGatewayUnit : public TKELVOUnit {
  QVA_CLASS(TKelvoWirelessGatewayUnit, TKELVOUnit)
public:
  explicit TKelvoWirelessGatewayUnit(TFlashWorkSpace* AWorkSpace = nullptr);
};
