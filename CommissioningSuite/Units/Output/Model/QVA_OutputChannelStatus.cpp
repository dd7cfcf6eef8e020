/*
 * Reads live channel states by turning a unit into a communicator, network number and unit
 * address, then calling the status command of the same name that takes those. Target does the
 * turning, and each reader returns its undetermined value, or 0 for the current, when that fails.
 * Nothing is kept between calls.
 */
#include "QVA_OutputChannelStatus.h"

#include "QVA_CaughtExceptions.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"

namespace {

// A unit outside an installation connection has nobody to ask.
struct TChannelTarget {
  TMarloCommunicator* Communicator = nullptr;
  int32_t NetworkNumber = 0;
  int32_t UnitAddress = 0;
};

// Result may be partly filled when this returns false, so callers use it only after true.
bool Target(TKELVOUnit* Unit, TChannelTarget& Result) {
  if (!Unit) return false;
  TKelvoNetwork* network = Unit->GetNetwork();
  Result.Communicator = Unit->FindMarloCommunicator();
  if (!network || !Result.Communicator) return false;
  Result.NetworkNumber = network->GetNetworkNumber();
  Result.UnitAddress = Unit->GetAddressAsInteger();
  return true;
}

}  // namespace

TDSIChannelStatus GetDSITerminalStatus(TKELVOUnit* Unit, int32_t Channel) {
  TChannelTarget t;
  if (!Target(Unit, t)) return TDSIChannelStatus::Undetermined;
  return GetDSITerminalStatus(t.Communicator, t.NetworkNumber, t.UnitAddress, Channel);
}

TDSIUnitStatus GetDSIUnitStatus(TKELVOUnit* Unit) {
  TChannelTarget t;
  if (!Target(Unit, t)) return TDSIUnitStatus::Undetermined;
  // The unit's state is asked by its OID, not by network number and unit address.
  return GetDSIUnitStatus(t.Communicator, Unit->GetOIDAsMarloID());
}

TDimmerChannelStatus GetFDRDUTerminalStatus(TKELVOUnit* Unit, int32_t Channel) {
  TChannelTarget t;
  if (!Target(Unit, t)) return TDimmerChannelStatus::Undetermined;
  // Only EMarloCommand becomes the undetermined state; other exceptions pass to the caller.
  try {
    return GetFDRDUTerminalStatus(t.Communicator, t.NetworkNumber, t.UnitAddress, Channel);
  } catch (const EMarloCommand&) {
    // Six reads make one answer: a refused one leaves it unknown, as a
    // silent unit does.
    LogCaughtException("Reading a universal dimmer channel's status");
    return TDimmerChannelStatus::Undetermined;
  }
}

TDimmerChannelMode GetFDRDUTerminalMode(TKELVOUnit* Unit, int32_t Channel) {
  TChannelTarget t;
  if (!Target(Unit, t)) return TDimmerChannelMode::Undetermined;
  return GetFDRDUTerminalMode(t.Communicator, t.NetworkNumber, t.UnitAddress, Channel);
}

// 0 is also the answer for a unit that cannot be asked.
double GetTerminalPower(TKELVOUnit* Unit, int32_t Channel) {
  TChannelTarget t;
  if (!Target(Unit, t)) return 0;
  return GetTerminalPower(t.Communicator, t.NetworkNumber, t.UnitAddress, Channel);
}
