/*
 * Adds a bridge or gateway as two units, one on each of the networks it joins. AddBridgeUnit picks
 * the two unit codes, has GetBridgeUnitData run the modal form, then creates the units and saves
 * them. While the form is open its hooks call back into the agent, which keeps FarNetwork in step
 * with the combo box and turns OK on or off. Both sides share one rule: a unit's address is the
 * number of the network on the other side, so each network must have that address free.
 */
#include "QVA_TKelvoBridgeGUIAgent.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TfrmAddNetwork.h"
#include "QVA_TfrmGetBridgeSerial.h"

namespace {

// The combo items carry the network's address as an integer, so a network must outlive the list
// that names it. An index of -1, nothing chosen, gives null.
TKelvoNetwork* NetworkOf(const QComboBox* Combo, int Index) {
  if (Index < 0) return nullptr;
  return reinterpret_cast<TKelvoNetwork*>(Combo->itemData(Index).value<quintptr>());
}

}  // namespace

void CreateNewUnitInDatabase(TKELVOUnit* Unit, TKelvoNetwork* Network) {
  Unit->SetState("New");
  // A tag of blanks alone counts as none.
  if (Trim(Unit->TagName->GetAsString()).empty()) Unit->TagName->SetAsString("NEWUNIT");
  Network->Units->Append(Unit);
  Unit->SetWorkSpace(Network->GetWorkSpace());
  // Comes last, so the unit is saved with its network and workspace already set.
  Unit->StorageSave({"UnitCreate", "Database"});
}

void PlaceNewUnit(TKELVOUnit* Unit, const TUnitData& Data) {
  Unit->SetSerialNumber(Data.SerialNumber);
  Unit->TagName->SetAsString(Data.TagName);
  // Both address setters get the same number, so the two can't disagree after this call.
  Unit->SetUnitAddress(Data.Address);
  Unit->SetAddressAsInteger(Data.Address);
}

TKelvoBridgeGUIAgent::TKelvoBridgeGUIAgent() {
  // The unique_ptr owns the form whichever way it was made.
  Form.reset(amgSkerry() ? amgSkerry()->CreateForm<TfrmGetBridgeSerial>() : new TfrmGetBridgeSerial());
  FirstFarNetworkChange = true;
}

// Defined here because unique_ptr needs the complete form class to delete it, and the header only
// declares that class.
TKelvoBridgeGUIAgent::~TKelvoBridgeGUIAgent() = default;

bool TKelvoBridgeGUIAgent::BridgeCodes(const std::string& UnitCode, std::string& NearCode, std::string& FarCode,
                                       bool& WirelessGateway) {
  struct TPair {
    const char* Part;
    const char* Near;
    const char* Far;
    bool Wireless;
  };
  // The parts are matched anywhere in the upper-cased code, and no part contains another, so row
  // order does not matter. "lnkr1n" gives LNKR1N and LNKR1F. The gateway rows cross over: a near
  // AIRGWYN goes with a far AIRGW5F.
  static const TPair pairs[] = {{"LNKR1", "LNKR1N", "LNKR1F", false},
                                {"LNKR2", "LNKR2N", "LNKR2F", false},
                                {"AIRGWY", "AIRGWYN", "AIRGW5F", true},
                                {"AIRGW5", "AIRGW5N", "AIRGWYF", true}};
  const std::string code = UpperCase(UnitCode);
  for (const TPair& p : pairs)
    if (code.find(p.Part) != std::string::npos) {
      NearCode = p.Near;
      FarCode = p.Far;
      WirelessGateway = p.Wireless;
      return true;
    }
  // The three outputs are left as they were.
  return false;
}

void TKelvoBridgeGUIAgent::AddBridgeUnit(const std::string& UnitCode, const std::string& FirmwareVersion,
                                         TKELVOUnit*& FarUnit, TKELVOUnit*& NearUnit,
                                         const std::string& CatalogNumber) {
  // Cleared first, so each early return reads as "nothing added".
  FarUnit = nullptr;
  std::string nearCode, farCode;
  bool wireless = false;
  if (!Project || !NearNetwork || !BridgeCodes(UnitCode, nearCode, farCode, wireless)) return;
  IsWirelessGateway = wireless;
  std::string farFirmware = FirmwareVersion;
  // The two ends of a gateway are different unit types, so the far one takes its own default
  // revision from the catalog. Without a catalog or a matching type it keeps the version passed
  // in.
  if (wireless) {
    TKelvoInstallation* installation = Project->Installation();
    TMarloUnitCatalog* catalog = installation ? installation->GetUnitCatalog() : nullptr;
    if (TUnitType* type = catalog ? catalog->Units->FindUnitByCode(farCode) : nullptr)
      farFirmware = type->GetDefaultFirmwareRevision();
  }

  const bool nearCreated = NearUnit == nullptr;
  if (nearCreated) {
    NearUnit = UnitTypeFactory().GetUnit(nearCode, FirmwareVersion);
    NearUnit->SetUnitType(nearCode);
    NearUnit->SetFirmwareVersion(FirmwareVersion);
    NearUnit->CatalogNumber->SetAsString(CatalogNumber);
  }
  // HandleValidate needs this to let an existing near unit stay at an address it holds itself.
  FPairedNearUnit = nearCreated ? nullptr : NearUnit;

  TUnitData nearData, farData;
  // Each unit gets the other network's number: with near network 254 and far network 10, the near
  // unit sits at 10 on network 254 and the far unit at 254 on network 10.
  if (FarNetwork) nearData.Address = FarNetwork->GetNetworkNumber();
  farData.Address = NearNetwork->GetNetworkNumber();
  if (!nearCreated) {
    nearData.TagName = NearUnit->TagName->GetAsString();
    nearData.SerialNumber = NearUnit->GetSerialNumber();
    // The far unit is offered the existing unit's tag but not its serial number, which the user
    // has to enter.
    farData.TagName = nearData.TagName;
  }
  if (!GetBridgeUnitData(nearData, farData)) {
    // Only a unit made in this call is freed; one the caller passed in is left alone.
    if (nearCreated) {
      NearUnit->Free();
      NearUnit = nullptr;
    }
    return;
  }

  PlaceNewUnit(NearUnit, nearData);
  FarUnit = UnitTypeFactory().GetUnit(farCode, farFirmware);
  FarUnit->SetUnitType(farCode);
  FarUnit->SetFirmwareVersion(farFirmware);
  FarUnit->CatalogNumber->SetAsString(CatalogNumber);
  PlaceNewUnit(FarUnit, farData);

  // An existing near unit is already in its network and must not be appended twice.
  if (nearCreated) CreateNewUnitInDatabase(NearUnit, NearNetwork);
  if (!FarNetwork) {
    FarNetwork = Project->Networks->NetworkByNetworkNumber(NearUnit->GetUnitAddress());
    if (TNetworkInterface* itf = FarNetwork ? FarNetwork->GetInterfaceObject() : nullptr) {
      itf->SetInterfaceType(nitBridge);
      itf->InterfaceAddress->SetAsString(NearUnit->GetAddressAsPath());
      itf->StorageSave(TVerbs{std::string()});
    }
  }
  if (!FarNetwork) {
    // Nowhere to put the far side: the unit never reached the model.
    FarUnit->Free();
    FarUnit = nullptr;
    return;
  }
  CreateNewUnitInDatabase(FarUnit, FarNetwork);
  // The project is saved last, once the far unit has been added.
  if (TProject* project = FarNetwork->Project()) project->StorageSave({"ProjectSave"});
}

bool TKelvoBridgeGUIAgent::GetBridgeUnitData(TUnitData& NearData, TUnitData& FarData) {
  TfrmGetBridgeSerial* form = Form.get();
  const bool nearWireless = NearNetwork->GetIsWireless();
  const bool nearEmpty = NearNetwork->Units->GetCount() == 0;
  {
    // Refilling the list would otherwise fire the change handler for half-built contents. The
    // handler is called by hand once the form is shown.
    const QSignalBlocker block(form->cmbFarNetwork);
    form->cmbFarNetwork->clear();
    for (int i = 0; i < Project->Networks->GetCount(); ++i) {
      TKelvoNetwork* network = Project->Networks->GetItem(i);
      if (network == NearNetwork) continue;
      const bool wireless = network->GetIsWireless();
      // A bridge needs both networks wired. A gateway from a wired network with units can reach a
      // wireless or an empty one; from a wireless network only wired ones qualify; from an empty
      // wired network every other network does.
      const bool eligible =
          IsWirelessGateway
              ? ((wireless || network->Units->GetCount() == 0) && !nearWireless) ||
                    (!wireless && (nearWireless || nearEmpty))
              : !wireless && !nearWireless;
      if (eligible)
        form->cmbFarNetwork->addItem(QString::fromStdString(network->TagName->GetAsString()),
                                     QVariant::fromValue(reinterpret_cast<quintptr>(network)));
    }
    if (FarNetwork) {
      form->cmbFarNetwork->setCurrentIndex(
          form->cmbFarNetwork->findData(QVariant::fromValue(reinterpret_cast<quintptr>(FarNetwork))));
      // A far network known beforehand is fixed; the user fills in only the unit details.
      form->cmbFarNetwork->setEnabled(false);
      form->lblHeading->setText("Enter Serial Number");
    } else {
      form->cmbFarNetwork->setCurrentIndex(form->cmbFarNetwork->count() > 0 ? 0 : -1);
    }
  }
  form->SetKind(IsWirelessGateway ? "Wireless Gateway" : "Bridge");
  form->OnFarNetworkChange = [this](QObject* Sender) { OnBridgeFarNetworkChange(Sender); };
  form->OnFarSideAddressChange = [this](QObject* Sender) { OnFarSideAddressChange(Sender); };
  form->OnValidate = [this](QObject* Sender, bool& Valid) { HandleValidate(Sender, Valid); };
  form->edtNearSerialNumber->setText(QString::fromStdString(NearData.SerialNumber));
  form->edtNearTag->setText(QString::fromStdString(NearData.TagName));
  form->edtFarTag->setText(QString::fromStdString(FarData.TagName));
  // Runs inside exec(), so the reject() below ends the modal loop and comes back as a cancel.
  form->OnAfterShow = [this, form](QWidget*) {
    if (form->cmbFarNetwork->count() == 0) {
      form->grpNearSide->setEnabled(false);
      form->grpFarSide->setEnabled(false);
      QVAError(NoAdjacentNetworkMessage);
      form->reject();
      return;
    }
    // The order matters: the first call fills the far address field, and the second reads that
    // field to decide on OK.
    OnBridgeFarNetworkChange(form);
    OnFarSideAddressChange(form);
    if (form->edtNearSerialNumber->text().isEmpty())
      form->edtNearSerialNumber->setFocus();
    else
      form->edtFarSerialNumber->setFocus();
  };

  const bool accepted = form->exec() == QDialog::Accepted;
  form->OnAfterShow = nullptr;
  if (!accepted) {
    // A cancel blanks both serial numbers but leaves the tags and addresses as they were.
    NearData.SerialNumber.clear();
    FarData.SerialNumber.clear();
    return false;
  }
  if (TKelvoNetwork* chosen = NetworkOf(form->cmbFarNetwork, form->cmbFarNetwork->currentIndex())) {
    // A far network set earlier, by the caller or by the change handler, is kept.
    if (!FarNetwork) FarNetwork = chosen;
    NearData.SerialNumber = form->edtNearSerialNumber->text().toStdString();
    NearData.TagName = form->edtNearTag->text().toStdString();
    NearData.Address = FarNetwork->GetNetworkNumber();
    FarData.SerialNumber = form->edtFarSerialNumber->text().toStdString();
    FarData.TagName = form->edtFarTag->text().toStdString();
    FarData.Address = NearNetwork->GetNetworkNumber();
  }
  return true;
}

TKelvoNetwork* TKelvoBridgeGUIAgent::FindNetworkByTagName(const std::string& Name) {
  if (!Project) return nullptr;
  // When two networks share a tag the first in the list is returned.
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (SameText(Project->Networks->GetItem(i)->TagName->GetAsString(), Name)) return Project->Networks->GetItem(i);
  return nullptr;
}

bool TKelvoBridgeGUIAgent::FarSideTaken() {
  // The far unit would sit at the near network's number, so that is the address looked up. With
  // either network missing the answer is false.
  return FarNetwork && NearNetwork && FarNetwork->Units->UnitByAddress(NearNetwork->GetNetworkNumber());
}

void TKelvoBridgeGUIAgent::OnBridgeFarNetworkChange(QObject*) {
  TfrmGetBridgeSerial* form = Form.get();
  TKelvoNetwork* found = nullptr;
  if (form->cmbFarNetwork->currentIndex() >= 0) {
    // The network is found through the text shown, not the item data, and FarNetwork changes only
    // when one is found.
    found = FindNetworkByTagName(form->cmbFarNetwork->currentText().toStdString());
    if (found) FarNetwork = found;
  }
  if (found && FarSideTaken()) {
    form->btnOK->setEnabled(false);
    // The first run comes from OnAfterShow, before the user has chosen; a clash then just empties
    // the choice, while later clashes are reported.
    if (FirstFarNetworkChange) {
      // The first choice was the program's, not the user's: nothing to
      // complain about, only nothing chosen.
      const QSignalBlocker block(form->cmbFarNetwork);
      form->cmbFarNetwork->setCurrentIndex(-1);
      found = nullptr;
    } else {
      QVAError(BridgeAddressTakenMessage,
               {IntToStr(NearNetwork->GetNetworkNumber()), FarNetwork->TagName->GetAsString()});
    }
  } else if (found) {
    form->btnOK->setEnabled(true);
    form->edtNearAddress->setText(QString::number(FarNetwork->GetNetworkNumber()));
  }
  if (found) {
    form->edtFarAddress->setText(QString::number(NearNetwork->GetNetworkNumber()));
  } else {
    // Clearing the far address also keeps OK off, since OnFarSideAddressChange wants text in that
    // field.
    form->edtNearAddress->clear();
    form->edtFarAddress->clear();
  }
  FirstFarNetworkChange = false;
}

void TKelvoBridgeGUIAgent::OnFarSideAddressChange(QObject*) {
  TfrmGetBridgeSerial* form = Form.get();
  // An address already taken on the far network keeps OK off, whatever
  // the address field shows.
  form->btnOK->setEnabled(!form->edtFarAddress->text().isEmpty() && !FarSideTaken());
}

void TKelvoBridgeGUIAgent::HandleValidate(QObject*, bool& Valid) {
  TfrmGetBridgeSerial* form = Form.get();
  // Both are tested because FarNetwork can still hold an earlier choice while the combo box shows
  // none.
  if (form->cmbFarNetwork->currentIndex() < 0 || !FarNetwork) {
    Valid = false;
    return;
  }
  // The near side is checked here for the first time: with far network 10, another unit at address
  // 10 on the near network refuses the form, but the unit being paired may hold that address.
  TKELVOUnit* holder = NearNetwork->Units->UnitByAddress(FarNetwork->GetNetworkNumber());
  if (holder && holder != FPairedNearUnit) {
    QVAError(BridgeAddressTakenMessage, {IntToStr(FarNetwork->GetNetworkNumber()), NearNetwork->TagName->GetAsString()});
    Valid = false;
    return;
  }
  // Valid is only ever set to false here; when both checks pass it keeps the value it came with.
  if (FarSideTaken()) {
    QVAError(BridgeAddressTakenMessage, {IntToStr(NearNetwork->GetNetworkNumber()), FarNetwork->TagName->GetAsString()});
    Valid = false;
  }
}
