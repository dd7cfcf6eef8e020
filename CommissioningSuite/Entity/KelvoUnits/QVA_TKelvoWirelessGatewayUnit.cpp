/*
 * Registers the gateway unit's class; its constructor only passes the workspace on.
 */
#include "QVA_TKelvoWirelessGatewayUnit.h"

QVA_UNIT_CONSTRUCTOR(TKelvoWirelessGatewayUnit);
QVA_REGISTER_CLASS(TKelvoWirelessGatewayUnit);

TKelvoWirelessGatewayUnit::TKelvoWirelessGatewayUnit(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {}
