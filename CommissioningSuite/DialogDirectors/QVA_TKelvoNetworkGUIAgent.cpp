/*
 * Runs the dialogs through which a user adds or changes networks, units, label languages and
 * applications, and carries the answers into the model and on to the server. Each operation fills
 * a form from the model, runs it, and on acceptance writes the results to the model objects and
 * then saves those with StorageSave. Editing a network is the delicate path: its name and
 * interface are saved separately, so a snapshot and progress flags let a failed attempt be rolled
 * back before the dialog opens again. AddUnits and GetNextUnitData work on the Network member,
 * which must be set first; the other operations take their subject as a parameter.
 */
#include "QVA_TKelvoNetworkGUIAgent.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"
#include "Commands/MarloPortCommands.h"
#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TcpClient.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoBridgeGUIAgent.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TInterfaceDiscovery.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_LabelExplorerSeams.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TLanguageType.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddApplication.h"
#include "QVA_TfrmAddNetwork.h"
#include "QVA_TfrmFlashObjectListSelect.h"
#include "QVA_TfrmGetSerial.h"
#include "QVA_TfrmSelectUnitNew.h"
#include "QVA_UnitViewSeams.h"
#include "TCommonEdit.h"
#include "TIPEdit.h"
#include "TQVAToolbox.h"
#include "QVA_UnitAddresses.h"

namespace {

// Shown in the port field when a stored address has no port, or has a colon with nothing after it.
const char* const DefaultIPPort = "14000";
constexpr int MaxUnitsAdded = 99;
constexpr int MaxUnitsOnNetwork = 255;
constexpr int MaxNetworkLanguagesMessage = 2265;
constexpr int MinNetworkLanguagesMessage = 2266;

// The form comes from the application manager when there is one and is made directly otherwise; in
// both cases the caller owns it.
template <class TForm>
std::unique_ptr<TForm> MakeForm() {
  return std::unique_ptr<TForm>(amgSkerry() ? amgSkerry()->CreateForm<TForm>() : new TForm());
}

// The number in Text, every character but the digits left out.
int32_t DigitsOf(const std::string& Text) {
  std::string digits;
  for (char c : Text)
    if (c >= '0' && c <= '9') digits += c;
  // Nine digits at most always fit an int32_t, so a long text is cut rather than overflowing.
  // "12a3" gives 123, and a text without digits gives 0.
  return StrToIntDef(digits.substr(0, 9), 0);
}

std::unique_ptr<TfrmAddNetwork> MakeNetworkForm() {
  return std::unique_ptr<TfrmAddNetwork>(amgSkerry() ? amgSkerry()->CreateForm<TfrmAddNetwork>()
                                                     : new TfrmAddNetwork());
}

// The dialog's answer; a failure its OK met is raised here, in the caller.
bool RunNetworkForm(TfrmAddNetwork* Form) {
  const bool accepted = Form->exec() == QDialog::Accepted;
  Form->RethrowPendingError();
  return accepted;
}

// What the edit dialog changes on a network, to put back when its save
// did not reach the server.
struct TNetworkDetails {
  std::string TagName;
  TNetworkInterfaceType Type = nitSerial;
  std::string Address;
  std::vector<std::pair<std::string, std::string>> Properties;

  // Copies the values out as strings, so the snapshot does not change when the model is edited
  // afterwards. The four properties are read whatever the interface type is.
  static TNetworkDetails Of(TKelvoNetwork* Network) {
    TNetworkDetails d;
    TNetworkInterface* itf = Network->GetInterfaceObject();
    d.TagName = Network->TagName->GetAsString();
    d.Type = itf->GetInterfaceType();
    d.Address = itf->InterfaceAddress->GetAsString();
    for (const char* name : {"number", "username", "password", "init"})
      d.Properties.emplace_back(name, itf->Property->GetPropertyValue(name));
    return d;
  }
  void RestoreTo(TKelvoNetwork* Network) const {
    RestoreNameTo(Network);
    RestoreInterfaceTo(Network);
  }
  void RestoreNameTo(TKelvoNetwork* Network) const { Network->TagName->SetAsString(TagName); }
  void RestoreInterfaceTo(TKelvoNetwork* Network) const {
    TNetworkInterface* itf = Network->GetInterfaceObject();
    itf->SetInterfaceType(Type);
    itf->InterfaceAddress->SetAsString(Address);
    // Only properties that differ are written, so an interface whose type never used them does not
    // get them set needlessly.
    for (const auto& [name, value] : Properties)
      if (itf->Property->GetPropertyValue(name) != value) itf->Property->SetPropertyValue(name, value);
  }
};

// How far an edit's writes got: the name and the interface are separate
// writes, and the server keeps each one it took.
struct TNetworkWrites {
  // Each Sent flag is set just before its save and each Taken flag just after it returns. Sent
  // without Taken therefore means the outcome is unknown: the server may have stored the value
  // although the reply was lost.
  bool NameSent = false;
  bool NameTaken = false;
  bool InterfaceSent = false;
  bool InterfaceTaken = false;
};

// Puts back on the server what an edit that failed halfway had written, so
// that the network there is as it was. When the server cannot take that
// either, the model shows what the server confirmed it holds, and the
// answer says so in words for the user.
std::string PutBackHalfEdit(TKelvoNetwork* Network, const TNetworkDetails& Before, const TNetworkDetails& Edited,
                            const TNetworkWrites& Writes) {
  // The model goes back first because the saves below send what the model holds. If nothing had
  // been sent, this alone undoes the edit and the server is left out of it.
  Before.RestoreTo(Network);
  if (!Writes.NameSent && !Writes.InterfaceSent) return std::string();
  try {
    // Only the parts that were sent are saved again. When the name save itself failed, for
    // example, InterfaceSent is still false and just the network is rewritten.
    if (Writes.NameSent) Network->StorageSave(TVerbs{std::string()});
    if (Writes.InterfaceSent) Network->GetInterfaceObject()->StorageSave(TVerbs{std::string()});
    return std::string();
  } catch (const std::exception&) {
    // The second failure is logged and goes no further, so the caller can still report the one
    // that stopped the edit.
    LogCaughtException("putting back a network edit that failed halfway");
  }
  // The model holds the old values at this point, so the new ones are set again just for the parts
  // the server confirmed. With the name taken and the interface save failed, the model ends with
  // the new name and the old connection.
  if (Writes.NameTaken) Edited.RestoreNameTo(Network);
  if (Writes.InterfaceTaken) Edited.RestoreInterfaceTo(Network);
  if (Writes.NameTaken && Writes.InterfaceTaken)
    return "The server had already taken the new name and connection, so the network keeps them.";
  if (Writes.NameTaken)
    return "The server had already taken the new name \"" + Edited.TagName +
           "\", so the network keeps it; its connection is as it was.";
  if (Writes.InterfaceTaken) return "The server had already taken the new connection, so the network keeps it.";
  return std::string();
}

// The failures of a server that went away or does not answer, as opposed
// to one that refused what was sent.
bool IsServerUnreachable(const std::exception& E) {
  return dynamic_cast<const EThreadedSocketException*>(&E) || dynamic_cast<const EMarloCommandTimeOut*>(&E) ||
         dynamic_cast<const ETcpError*>(&E) || dynamic_cast<const EMarloServerException*>(&E);
}

// A reply of the server that refused a command.
bool IsServerRefusal(const std::exception& E) {
  // EditNetwork keeps its dialog open for these failures and for the unreachable ones above; an
  // exception of another type leaves EditNetwork after the rollback.
  return dynamic_cast<const EMarloCommand*>(&E) || dynamic_cast<const EMarloCommandException*>(&E) ||
         dynamic_cast<const EMarloObjectException*>(&E);
}

}  // namespace

TKelvoNetworkGUIAgent::TKelvoNetworkGUIAgent() = default;

TKelvoNetworkGUIAgent::~TKelvoNetworkGUIAgent() = default;

void TKelvoNetworkGUIAgent::LoadAvailableBridges(TProject* Project) {
  // Emptied before the project is tested, so a null project leaves no bridges from an earlier
  // call. The pointers are good only while the units stay in their networks.
  AvailableBridges.clear();
  if (!Project) return;
  for (int i = 0; i < Project->Networks->GetCount(); ++i) {
    TKelvoNetwork* network = Project->Networks->GetItem(i);
    for (int j = 0; j < network->Units->GetCount(); ++j) {
      TKELVOUnit* unit = network->Units->GetItem(j);
      if (TMarloUnitCatalog::IsBridge(unit->GetUnitType())) AvailableBridges.push_back(unit);
    }
  }
}

void TKelvoNetworkGUIAgent::GetUnitFamilyFromNetwork(TKelvoNetwork* ANetwork, std::string& Family) {
  // A null network counts as wired.
  Family = ANetwork && ANetwork->GetIsWireless() ? "Wireless" : "Wired";
}

TStringList TKelvoNetworkGUIAgent::LoadComports(TProject* Project) {
  // A missing project, a workspace of another class and a workspace without a communicator all end
  // in an empty list, as does a ListPorts call that returns false.
  auto* workspace = Project ? dynamic_cast<TMarloWorkSpace*>(Project->GetWorkSpace()) : nullptr;
  TMarloCommunicator* marlo = workspace ? workspace->Communicator.get() : nullptr;
  if (!marlo) return {};
  try {
    TStringList ports;
    if (TInterfaceDiscovery(marlo).ListPorts(ports)) return ports;
  } catch (const std::exception&) {
    // Without the server's ports the serial choices stay empty; the other
    // interface types can still be set up.
    LogCaughtException("Listing the server's ports");
  }
  return {};
}

// Changes the model only; the callers do the saving. EditNetwork depends on this, since it marks a
// part as sent only after this call has returned.
void TKelvoNetworkGUIAgent::ApplyDialogResults(TfrmAddNetwork* Form, TKelvoNetwork* ANetwork) {
  ANetwork->TagName->SetAsString(Form->ResultName);
  TNetworkInterface* itf = ANetwork->GetInterfaceObject();
  itf->SetInterfaceType(Form->ResultType);
  itf->InterfaceAddress->SetAsString(Form->ResultAddress);
  // The telephone properties are written for nitKVTI alone, so switching a network to another type
  // leaves the values it already had.
  if (Form->ResultType != nitKVTI) return;
  itf->Property->SetPropertyValue("number", Form->edtPhoneNumber->text().toStdString());
  itf->Property->SetPropertyValue("username", Form->edtUserID->text().toStdString());
  itf->Property->SetPropertyValue("password", Form->edtPassCode->text().toStdString());
  itf->Property->SetPropertyValue("init", Form->edtModemInit->text().toStdString());
}

void TKelvoNetworkGUIAgent::AddBridgeFromDialog(TfrmAddNetwork* Form, TProject* Project, TKelvoNetwork* Bridged,
                                                bool ByFamily) {
  TKelvoNetwork* transit = Form->SelectedTransitNetwork();
  TKelvoInstallation* installation = Project->Installation();
  TMarloUnitCatalog* catalog = installation ? installation->GetUnitCatalog() : nullptr;
  // Without a transit network or a catalogue the bridge is skipped without a message, and the
  // network that was just saved stays.
  if (!transit || !catalog) return;
  const std::string catalogNumber = Form->cmbBridgeType->currentText().toStdString();
  TUnitType* type;
  // AddNetwork asks for the type that matches the transit network's family, wired or wireless.
  // EditNetwork passes false and goes by the catalogue number alone.
  if (ByFamily) {
    std::string family;
    GetUnitFamilyFromNetwork(transit, family);
    type = catalog->Units->FindUnitByCatalogCodeAndFamily(catalogNumber, family);
  } else {
    type = catalog->Units->FindUnitByCatalogCode(catalogNumber);
  }
  // A bridge type the catalogue does not know cannot be made; the network
  // itself stands.
  if (!type) return;
  TKelvoBridgeGUIAgent bridge;
  bridge.Project = Project;
  bridge.NearNetwork = transit;
  bridge.FarNetwork = Bridged;
  // May be null when no existing bridge unit was picked. The near side belongs to the transit
  // network and the far side to the bridged one.
  TKELVOUnit* nearUnit = Form->SelectedBridgeUnit();
  TKELVOUnit* farUnit = nullptr;
  bridge.AddBridgeUnit(type->UnitCode->GetAsString(), type->GetDefaultFirmwareRevision(), farUnit, nearUnit,
                       type->CatalogNumber->GetAsString());
}

TKelvoNetwork* TKelvoNetworkGUIAgent::AddNetwork(TProject* Project) {
  QVAAssert(Project != nullptr, "Project parameter is not assigned");
  LoadAvailableBridges(Project);
  TStringList ports = LoadComports(Project);
  auto form = MakeNetworkForm();
  form->SetIsEdit(false);
  form->EditedNetwork = nullptr;
  form->Project = Project;
  // The form gets a pointer to this agent's own list, so the agent has to outlive the form.
  form->AvailableBridges = &AvailableBridges;
  form->SetComports(&ports);
  // Up to here the project's networks are unchanged, so cancelling needs no cleanup.
  if (!RunNetworkForm(form.get())) return nullptr;

  const TNetworkInterfaceType type = form->ResultType;
  int32_t number;
  // The number is settled before the network joins the project, so that a
  // project without a free number is left as it was.
  if (TfrmAddNetwork::IsBridgeType(type)) {
    // A bridged network takes the address of its chosen bridge unit as its number: a unit at
    // address 20 gives network 20. Without a chosen unit it gets the first free number.
    TKELVOUnit* unit = form->SelectedBridgeUnit();
    number = unit ? unit->GetUnitAddress() : Project->GetFirstAvailableNetworkNumber();
  } else {
    // The first network of a project is numbered 254; later ones take the first free number.
    number = Project->Networks->GetCount() == 0 ? 254 : Project->GetFirstAvailableNetworkNumber();
  }
  TKelvoNetwork* network = Project->Networks->Add(number);
  ApplyDialogResults(form.get(), network);
  network->StorageSave({"CreateNetwork"});
  // This save follows the properties that ApplyDialogResults sets for nitKVTI only; the other
  // types have no such values to send.
  if (type == nitKVTI) network->GetInterfaceObject()->StorageSave(TVerbs{std::string()});
  network->StorageLoad({"NETLOADDB"});
  network->StorageSave({"NetworkNoSync"});
  network->SetMaintainState(true);

  // Comes last because the far side of the bridge is placed on the new network, which by now has
  // been created and loaded.
  if (TfrmAddNetwork::IsBridgeType(type) && form->chkAddBridge->isChecked())
    AddBridgeFromDialog(form.get(), Project, network, true);
  return network;
}

void TKelvoNetworkGUIAgent::EditNetwork(TKelvoNetwork* ANetwork) {
  if (!ANetwork) return;
  TProject* project = ANetwork->Project();
  LoadAvailableBridges(project);
  TNetworkInterface* itf = ANetwork->GetInterfaceObject();
  // Remembered because the model's type changes once the dialog is accepted. It picks the fields
  // to fill in and later tells whether the network was bridged before the edit.
  const TNetworkInterfaceType oldType = itf->GetInterfaceType();
  TStringList ports = LoadComports(project);
  auto form = MakeNetworkForm();
  form->SetIsEdit(true);
  form->InitialiseNetwork(ANetwork);
  form->Project = project;
  form->AvailableBridges = &AvailableBridges;
  form->setWindowTitle("Edit Network");
  form->lblHeading->setText("Edit Network");
  form->lblSubHeading->setText("Please change network details");
  form->SetComports(&ports);

  const std::string address = itf->InterfaceAddress->GetAsString();
  if (TfrmAddNetwork::IsBridgeType(oldType)) {
    // The transit network number is read before the first slash and the bridge number after the
    // first "p". An address of "254/p/20" gives 254 and 20; without a "p" the bridge number is 0.
    const size_t slash = address.find('/');
    const size_t p = address.find('p');
    form->SetEditTransitNumber(DigitsOf(address.substr(0, slash)));
    form->SetEditBridgeNumber(p == std::string::npos ? 0 : DigitsOf(address.substr(p + 1)));
  }
  form->SetEditNetworkType(oldType);
  switch (oldType) {
    case nitSerial:
      // findText returns -1 for a port the server no longer lists, which leaves the box without a
      // selection instead of showing a wrong port.
      form->cmbAddress->setCurrentIndex(form->cmbAddress->findText(QString::fromStdString(address)));
      break;
    case nitKNI:
    case nitEtherlite:
    case nitSocket: {
      form->edtIPAddress->SetIPAddress(address);
      // The port is what follows the first colon. "host:5000" shows 5000, while "host" and "host:"
      // both show the default port.
      const size_t colon = address.find(':');
      const std::string port = colon == std::string::npos ? std::string() : address.substr(colon + 1);
      form->edtPort->setText(QString::fromStdString(port.empty() ? DefaultIPPort : port));
      break;
    }
    case nitKVTI:
      form->cmbModemAddress->setCurrentIndex(form->cmbModemAddress->findText(QString::fromStdString(address)));
      form->edtPhoneNumber->setText(QString::fromStdString(itf->Property->GetPropertyValue("number")));
      form->edtUserID->setText(QString::fromStdString(itf->Property->GetPropertyValue("username")));
      form->edtPassCode->setText(QString::fromStdString(itf->Property->GetPropertyValue("password")));
      form->edtModemInit->setText(QString::fromStdString(itf->Property->GetPropertyValue("init")));
      break;
    default:
      break;
  }
  // A save the server never got leaves the network as it was and the
  // dialog open with the user's entries, so that OK can be pressed again.
  const TNetworkDetails before = TNetworkDetails::Of(ANetwork);
  // The snapshot is taken once outside the loop, so each failed attempt goes back to the state
  // before the first one. The same form is run again, which is what keeps the user's entries. The
  // loop ends on cancel, on success or on an exception that is not a server failure.
  for (;;) {
    if (!RunNetworkForm(form.get())) return;
    // Fresh flags for each attempt, so a retry does not inherit the progress of the one before.
    TNetworkWrites writes;
    try {
      // Inside the try so that a failure halfway through filling the model is rolled back too; no
      // flag is set then, and nothing is sent.
      ApplyDialogResults(form.get(), ANetwork);
      writes.NameSent = true;
      ANetwork->StorageSave(TVerbs{std::string()});
      writes.NameTaken = true;
      writes.InterfaceSent = true;
      itf->StorageSave(TVerbs{std::string()});
      writes.InterfaceTaken = true;
      // A failure in these steps is caught below like one in the saves above. Both parts have been
      // taken by then, so the rollback sends the old name and the old interface again.
      if (project) {
        project->StorageSave({"ProjectSave"});
        project->StorageLoad({"ProjectStop"});
        project->StorageLoad({"ProjectClose"});
        project->StorageLoad({"ProjectLoad"});
        project->Status = psLoaded;
        project->Changed();
      }
      break;
    } catch (const std::exception& E) {
      // Must be read before PutBackHalfEdit, which overwrites the model with the old values and
      // needs the new ones to show what the server kept.
      const TNetworkDetails edited = TNetworkDetails::Of(ANetwork);
      const std::string kept = PutBackHalfEdit(ANetwork, before, edited, writes);
      // Tested after the rollback, so that an unexpected exception also leaves the network
      // restored as far as possible.
      if (!IsServerUnreachable(E) && !IsServerRefusal(E)) throw;
      LogCaughtException("saving an edited network");
      const std::string why = IsServerUnreachable(E) ? "the Marlo server cannot be reached" : "the Marlo server refused it";
      QVAToolbox().DialogFunctions->Error(
          "The network \"" + form->ResultName + "\" could not be saved: " + why + " (" + E.what() + ").\n\n" +
              (kept.empty() ? std::string() : kept + "\n\n") +
              "Your changes are still in the dialog. Press OK to save them once the server is back, or Cancel to "
              "leave the network as it " + (kept.empty() ? "was." : "is now."),
          0);
    }
  }
  // Only a network that became bridged in this edit gets a bridge; one that was bridged already is
  // reached through its existing units.
  if (TfrmAddNetwork::IsBridgeType(form->ResultType) && form->chkAddBridge->isChecked() &&
      !TfrmAddNetwork::IsBridgeType(oldType) && project)
    AddBridgeFromDialog(form.get(), project, ANetwork, false);
}

bool TKelvoNetworkGUIAgent::AddUnits(std::vector<TKELVOUnit*>& List) {
  QVAAssert(Network != nullptr, "Network parameter is not assigned");
  TProject* project = Network->Project();
  TKelvoInstallation* installation = project ? project->Installation() : nullptr;
  auto form = MakeForm<TfrmSelectUnitNew>();
  form->SetMarloCatalog(installation ? installation->GetUnitCatalog() : nullptr);
  form->Wireless = Network->GetIsWireless();
  // The limit is the smaller of the batch size and the room left: with 100 units present it is 99,
  // with 200 it is 55.
  form->edtNumberToAdd->SetMaxValue(std::min(MaxUnitsAdded, MaxUnitsOnNetwork - Network->Units->GetCount()));
  form->edtNumberToAdd->SetValidate(true);
  if (form->exec() != QDialog::Accepted || !form->SelectedUnitType) return false;
  const int count = form->GetNumberToAdd();
  TUnitType* type = form->SelectedUnitType;

  THourGlassScope hourGlass;
  const std::string code = type->UnitCode->GetAsString();
  std::string firmware = type->GetDefaultFirmwareRevision();
  const std::string catalogNumber = type->CatalogNumber->GetAsString();
  // An empty network takes either kind. The test stands before the loop, so a mismatch is raised
  // while nothing has been created yet.
  if (Network->Units->GetCount() > 0) {
    const bool wirelessUnit = TMarloUnitCatalog::IsWireless(code);
    if (Network->GetIsWireless() && !wirelessUnit)
      throw EAddingWiredUnitToWirelessNetwork("A wired unit cannot be added to a wireless network");
    if (!Network->GetIsWireless() && wirelessUnit)
      throw EAddingWirelessUnitToWiredNetwork("A wireless unit cannot be added to a wired network");
  }
  bool result = false;
  // Counts from 1 because the index is shown to the user as "Unit 1 of 3".
  for (int i = 1; i <= count; ++i) {
    // Bridge units skip the identity dialog; the bridge agent makes both sides, and only the near
    // one, which is on this network, goes into List.
    if (TMarloUnitCatalog::IsBridge(code)) {
      TKelvoBridgeGUIAgent bridge;
      bridge.Project = project;
      bridge.NearNetwork = Network;
      TKELVOUnit* nearUnit = nullptr;
      TKELVOUnit* farUnit = nullptr;
      bridge.AddBridgeUnit(code, firmware, farUnit, nearUnit, catalogNumber);
      // Overwritten on each pass, so for bridges the answer reflects the last one tried, not
      // whether an earlier one succeeded.
      result = farUnit != nullptr;
      if (result) List.push_back(nearUnit);
      continue;
    }
    std::unique_ptr<TUnitData> data = GetNextUnitData(code, i, count);
    // Cancelling stops the batch but undoes nothing: units made in earlier passes are saved and
    // stay in List.
    if (!data) break;
    // A version chosen for one unit carries over to the following ones when their dialog returns
    // none.
    if (!data->FirmwareVersion.empty()) firmware = data->FirmwareVersion;
    TKELVOUnit* unit = UnitTypeFactory().GetUnit(code, firmware);
    unit->SetUnitType(code);
    unit->SetFirmwareVersion(firmware);
    unit->CatalogNumber->SetAsString(catalogNumber);
    PlaceNewUnit(unit, *data);
    unit->SetUnitName("NEWUNIT");
    CreateNewUnitInDatabase(unit, Network);
    // Saved after each unit rather than once at the end, so a later cancel or failure does not
    // lose the units already made.
    if (project) project->StorageSave({"ProjectSave"});
    List.push_back(unit);
    result = true;
  }
  return result;
}

std::unique_ptr<TUnitData> TKelvoNetworkGUIAgent::GetNextUnitData(const std::string& UnitCode, int Index, int Count) {
  auto form = MakeForm<TfrmGetSerial>();
  // Only addresses not in use on the network are offered, which keeps a duplicate from being
  // picked from the list. With none free the box has no selection.
  for (int32_t address = FirstUnitAddress; address <= LastUnitAddress; ++address)
    if (!Network->Units->UnitByAddress(address)) form->cmbAddress->addItem(QString::number(address));
  form->cmbAddress->setCurrentIndex(form->cmbAddress->count() > 0 ? 0 : -1);

  TProject* project = Network->Project();
  TKelvoInstallation* installation = project ? project->Installation() : nullptr;
  TMarloUnitCatalog* catalog = installation ? installation->GetUnitCatalog() : nullptr;
  // A row of the firmware box, not an index into FirmwareRevisions, because a revision does not
  // necessarily get a row. The first default revision that has a row wins.
  int chosen = -1;
  TUnitType* type = catalog ? catalog->Units->FindUnitByCode(UnitCode) : nullptr;
  if (type)
    for (int i = 0; i < type->FirmwareRevisions->GetCount(); ++i) {
      TFirmwareRevision* revision = type->FirmwareRevisions->GetItem(i);
      if (revision->IsReleased->AsBoolean()) continue;
      form->cmbFirmware->addItem(QString::fromStdString(revision->MinVersion->GetAsString()));
      if (chosen < 0 && revision->IsDefault->AsBoolean()) chosen = form->cmbFirmware->count() - 1;
    }
  // With no revision to choose from the unit takes the type's default one;
  // the dialog shows which rather than an empty choice.
  if (type && form->cmbFirmware->count() == 0)
    form->cmbFirmware->addItem(QString::fromStdString(type->GetDefaultFirmwareRevision()));
  // Without a default the first row is chosen; -1 remains only when the box is empty, as it is for
  // a type the catalogue does not know.
  if (chosen < 0 && form->cmbFirmware->count() > 0) chosen = 0;
  form->cmbFirmware->setCurrentIndex(chosen);
  // Copied after the selection is settled, so the text field starts with the same version as the
  // box.
  form->edtFirmware->setText(form->cmbFirmware->currentText());
  form->ShowFirmwareChoice();
  if (Count > 1)
    form->setWindowTitle(form->windowTitle() + QString("  (Unit %1 of %2)").arg(Index).arg(Count));
  if (form->exec() != QDialog::Accepted) return nullptr;

  auto data = std::make_unique<TUnitData>();
  // Blanks around the serial number are dropped, while the tag name is kept as typed.
  data->SetSerialNumber(form->edtSerialNumber->text().trimmed().toStdString());
  data->SetTagName(form->edtTagName->text().toStdString());
  data->SetAddress(form->GetAddress());
  data->SetFirmwareVersion(form->GetFirmwareVersion());
  return data;
}

void TKelvoNetworkGUIAgent::HandleMaxError(QWidget*) { QVAError(MaxNetworkLanguagesMessage); }

void TKelvoNetworkGUIAgent::HandleMinError(QWidget*) { QVAError(MinNetworkLanguagesMessage); }

void TKelvoNetworkGUIAgent::HandleCanUnselectItem(QWidget*, TCustomFlashObject* Item, bool& Allow) {
  // Every network keeps its first language: the labels fall back on it.
  auto* language = dynamic_cast<TLanguageType*>(Item);
  // An item that is not a language may be unselected; only the default language is held in place.
  Allow = !language || language->GetIdentifier() != DefaultLanguageIdentifier;
}

bool TKelvoNetworkGUIAgent::EditNetworkLanguageTypes(TLanguageTypeReferenceCollection* LanguageTypes) {
  if (!LanguageTypes) return false;
  TfrmFlashObjectListSelect form;
  form.ItemName = "Language";
  form.DetailText = "Select up to eight languages for the Network.";
  // DetailText spells the limit out in words, so a change to MaxNetworkLanguages needs that text
  // changed as well.
  form.MaximumSelected = MaxNetworkLanguages;
  form.MinimumSelected = 1;
  form.SetSelectAllVisible(false);
  form.OnMaximumError = &HandleMaxError;
  form.OnMinimumError = &HandleMinError;
  form.OnCanUnselectItem = &HandleCanUnselectItem;
  form.AvailableItems->SetSortStyle(fcsAscending);
  TLanguageTypeFactory& registry = LanguageTypeFactory();
  for (int i = 0; i < registry.GetCount(); ++i) {
    TLanguageType* language = registry.GetItem(i);
    // Languages already chosen are left out here because they appear among the selected items;
    // otherwise they would be offered twice. Identifier 0 is not offered.
    if (language->GetIdentifier() != 0 && LanguageTypes->IndexOf(language) < 0) form.AvailableItems->Add(language);
  }
  for (int i = 0; i < LanguageTypes->GetCount(); ++i) form.SelectedItems->Add(LanguageTypes->GetItem(i));
  if (!form.Execute()) return false;
  // The dialog works on its own lists, so LanguageTypes changes only here, after the user has
  // confirmed.
  form.SelectedItems->SaveToCollection(LanguageTypes);
  return true;
}

void TKelvoNetworkGUIAgent::EditNetworkQMXTags(TKelvoNetwork* ANetwork) {
  if (!ANetwork) return;
  // The label editor is reached through a callback that may not be set; the user is told so
  // instead of an empty function being called.
  if (!LabelExplorerSeams().EditNetworkLabels) {
    ShowLabelExplorerMissing();
    return;
  }
  ANetwork->InitialiseLanguages();
  LabelExplorerSeams().EditNetworkLabels(ANetwork);
}

TKELVOApplication* TKelvoNetworkGUIAgent::AddApplication(TKelvoNetwork* ANetwork) {
  QVAAssert(ANetwork != nullptr, "Network parameter is not assigned");
  // Added before the dialog because the director edits a real application object. Each way out
  // other than acceptance therefore has to take it off the network again.
  TKELVOApplication* application = ANetwork->Applications->Add();
  TddApplication director;
  director.FoundationObject = application;
  director.AddMode = true;
  bool accepted = false;
  try {
    accepted = director.Direct();
  } catch (...) {
    // Extracted before it is freed, so that the collection is not left with a pointer to a deleted
    // object. The exception then goes on to the caller.
    ANetwork->Applications->Extract(application);
    application->Free();
    throw;
  }
  if (!accepted) {
    ANetwork->Applications->Extract(application);
    application->Free();
    return nullptr;
  }
  // The first save, made only once the user has accepted, so a cancelled application leaves
  // nothing to remove from storage.
  application->StorageSave(TVerbs{});
  return application;
}

// Installs a callback that makes a fresh agent for each call. It returns the list of units instead
// of the result of AddUnits, so after a cancel the caller still receives those already created.
void RegisterNetworkGUIAgentSeams() {
  // The units node knows the mismatch by its own exceptions.
  UnitViewSeams().AddUnits = [](TKelvoNetwork* ANetwork) {
    std::vector<TKELVOUnit*> added;
    TKelvoNetworkGUIAgent agent;
    agent.SetNetwork(ANetwork);
    try {
      // The two mismatch exceptions are raised before a unit is made, so translating them loses
      // nothing from the list. Other exceptions pass through unchanged.
      agent.AddUnits(added);
    } catch (const EAddingWirelessUnitToWiredNetwork& E) {
      throw EWirelessUnitOnWiredNetwork(E.Message);
    } catch (const EAddingWiredUnitToWirelessNetwork& E) {
      throw EWiredUnitOnWirelessNetwork(E.Message);
    }
    return added;
  };
}
