// Where the units list reaches the views and dialogs that work on the units
// of a network as a whole: the physical units view under the list, the
// transfer, readdress, add and convert dialogs. Their modules install
// themselves here when the program starts; until then the commands that
// need them do nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_TDialogDirector.h"

class TExplorerManager;
class TKELVOUnit;
class TKelvoNetwork;
class TnmUnits;

// A unit of the wrong kind for the network was refused by the add dialog.
QVA_DECLARE_EXCEPTION(EWirelessUnitOnWiredNetwork, Exception);
QVA_DECLARE_EXCEPTION(EWiredUnitOnWirelessNetwork, Exception);

// The physical units view of a network, shown in the explorer's second panel.
class TPhysicalUnitsView : public TDialogDirector {
  QVA_CLASS(TPhysicalUnitsView, TDialogDirector)
public:
  virtual void SetNetwork(TKelvoNetwork* /*Network*/) {}
  virtual void SetExplorerManager(TExplorerManager* /*Explorer*/) {}
  // Reads the units on the bus into the network's physical units.
  virtual void BootstrapPhysicalModel() {}
  virtual void DisplayUnits() {}
  virtual void DisplayUnitsNotify() {}
  // Warning: the unit matches only in part (another type or the serial).
  virtual void SelectUnit(TKELVOUnit* /*Unit*/, bool /*Warning*/) {}
  virtual void ClearSelection() {}
  virtual void SetOfferToAddUnits(bool /*Value*/) {}
  virtual void OnRescanNetwork(TnmUnits* /*Sender*/) {}
  virtual void ClearListView() {}
};

enum class TUnitsTransferType { NetworkToDatabase, DatabaseToNetwork };

// What the "New Address" dialog is asked and answers for a database unit.
struct TNewAddressRequest {
  TKELVOUnit* Unit = nullptr;
  bool CoupledUnitAvailable = false;
  std::vector<int> Addresses;  // offered, the first preselected
  int Chosen = -1;
  bool ReaddressCoupledUnit = false;
};

// The result of converting a unit to another type or firmware.
struct TUnitConversionResult {
  TKELVOUnit* NewUnit = nullptr;
  bool Failed = false;
  std::string Error;
};

struct TUnitViewSeams {
  std::function<TPhysicalUnitsView*()> MakePhysicalUnitsView;
  // True when something was transferred.
  std::function<bool(TKelvoNetwork*, TUnitsTransferType)> TransferUnits;
  // The network-to-database transfer that replaces the database: EmptyDatabase
  // runs only once the user starts a transfer of at least one unit, so a
  // cancelled dialog leaves the database as it was. True when something was
  // transferred.
  std::function<bool(TKelvoNetwork*, const std::function<void()>& EmptyDatabase)> TransferUnitsReplacingDatabase;
  // True on OK, with Chosen and ReaddressCoupledUnit filled in.
  std::function<bool(TNewAddressRequest&)> GetNewAddress;
  // The units the user added; may raise the two exceptions above.
  std::function<std::vector<TKELVOUnit*>(TKelvoNetwork*)> AddUnits;
  // The "Convert Units" dialog; true when it converted.
  std::function<bool(TKelvoNetwork*)> ConvertUnits;
  // Converts one unit to the type code and firmware given.
  std::function<TUnitConversionResult(TKELVOUnit* Source, const std::string& UnitType, const std::string& Firmware)>
      ConvertUnit;
  // The dialogs of the physical units view that work on the whole network:
  // readdressing units to their database twins by serial number, the units'
  // bus voltages, and the name of the project a snapshot is saved as (true
  // on OK, with the name entered).
  std::function<void(TKelvoNetwork*)> ReaddressBySerialNumber;
  std::function<void(TKelvoNetwork*)> ShowVoltages;
  std::function<bool(TKelvoNetwork*, std::string& ProjectName)> ConfirmProjectName;
};

TUnitViewSeams& UnitViewSeams();
