/*
 * Has the server scan a whole network and relays what it reports to the synchroniser's listener. A
 * save with "Synchronise" runs the scan command to its end and then walks the network's database
 * units, reporting each in turn. The callbacks write their figures into the synchroniser's shared
 * Status before they report, so a listener reads the numbers there and takes just the kind and a
 * text from the message. The running command is published on the synchroniser while it waits,
 * which is how a "SynchroniseCancel" arriving in the middle of the scan finds it.
 */
#include "QVA_TKelvoNetworkSynchroniserMarloAgent.h"

#include "Commands/MarloScanCommands.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"

// The work sits in the initialiser of a static, so a second call registers nothing again.
void RegisterKelvoNetworkSynchroniserMarloAgent() {
  static const bool registered = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TKelvoNetworkSynchroniser::StaticClass(),
                          TKelvoNetworkSynchroniserMarloAgent::StaticClass());
    for (const char* verb : {"Synchronise", "SynchroniseCancel"}) factory.RegisterVerb(verb);
    return true;
  }();
  (void)registered;
}

namespace {

using TSyncMessage = TKelvoNetworkSynchroniserMessage;

}  // namespace

TKelvoNetworkSynchroniser* TKelvoNetworkSynchroniserMarloAgent::GetKelvoNetworkSynchroniser() {
  auto* synchroniser = dynamic_cast<TKelvoNetworkSynchroniser*>(AgentObject);
  if (!synchroniser) throw EInvalidCast("Invalid class typecast");
  return synchroniser;
}

TKelvoNetwork* TKelvoNetworkSynchroniserMarloAgent::KelvoNetwork() {
  TKelvoNetwork* network = GetKelvoNetworkSynchroniser()->Network;
  QVAAssert(network != nullptr, "Synchroniser has no network");
  return network;
}

void TKelvoNetworkSynchroniserMarloAgent::AgentSave(const TVerbs& Verbs) {
  if (IsInVerbs("Synchronise", Verbs)) SynchroniseUnits();
  if (IsInVerbs("SynchroniseCancel", Verbs)) NetSyncCommandStop();
}

// Status must be filled in before this is called, as the message itself carries no figures.
// Without a listener the report is dropped.
void TKelvoNetworkSynchroniserMarloAgent::Report(uint8_t Kind, const std::string& Text) {
  TKelvoNetworkSynchroniser* synchroniser = GetKelvoNetworkSynchroniser();
  if (!synchroniser->OnMessage) return;
  TSyncMessage message;
  message.Kind = Kind;
  message.Text = Text;
  synchroniser->OnMessage(synchroniser, message);
}

// A false from NetSyncCommand means either a failure or a stop by the user, and ScanCancelled
// tells them apart: a stop returns false quietly, a failure raises with LastFailure as its text.
bool TKelvoNetworkSynchroniserMarloAgent::SynchroniseUnits() {
  if (!NetSyncCommand()) {
    // A scan the user stopped has not failed; it just ends.
    if (GetKelvoNetworkSynchroniser()->ScanCancelled) return false;
    throw EMarloNetworkSyncFailed("Synchronise failed : " + LastFailure);
  }
  SynchroniseUnits_Parameters();
  return true;
}

bool TKelvoNetworkSynchroniserMarloAgent::NetSyncCommand() {
  LastFailure.clear();
  TKelvoNetworkSynchroniser* synchroniser = GetKelvoNetworkSynchroniser();
  synchroniser->ScanCancelled = false;
  TKelvoNetworkSynchroniserStatus* status = synchroniser->Status.get();

  TmrcNetSync command(Marlo());
  command.Network = KelvoNetwork()->GetOIDAsMarloID();
  command.SetDoFast(true);
  command.OnUnitCount = [&](TObject*, int32_t Count) {
    status->UnitCount = Count;
    Report(TSyncMessage::smUnitCount);
  };
  command.OnUnitIndex = [&](TObject*, int32_t Index, int32_t Total) {
    status->UnitIndex = Index;
    status->UnitCount = Total;
    Report(TSyncMessage::smUnitIndex);
  };
  command.OnUnitIdent = [&](TObject*, const std::string& UnitType, const std::string& Address,
                            const std::string& Version, const std::string& Serial) {
    status->UnitType = UnitType;
    status->Address = Address;
    status->Version = Version;
    // The server's word for a missing serial number is stored as an empty text, so listeners need
    // not know it.
    status->Serial = Serial == "{none}" ? std::string() : Serial;
    Report(TSyncMessage::smUnitIdent);
  };
  bool finishReported = false;
  command.OnFinished = [&](TObject*) {
    finishReported = true;
    Report(TSyncMessage::smFinished);
  };
  command.OnUnravelRequired = [&](TObject*) {
    status->SetUnravelRequired(true);
    Report(TSyncMessage::smUnravelRequired);
  };
  // Asked while the command waits: once CancelRequested is set, the wait is told not to continue.
  command.OnWait = [synchroniser](TObject*, bool& Continue) { Continue = !synchroniser->CancelRequested; };

  // The command is a local of this method, so the pointer is valid just until it returns. The
  // guard below is declared after the command and is therefore destroyed before it, also when an
  // exception leaves the method.
  synchroniser->RunningCommand = &command;
  synchroniser->RunningCommandID = command.CommandID;
  // A cancel must never find a command that has gone.
  struct TForget {
    TKelvoNetworkSynchroniser* Synchroniser;
    ~TForget() {
      Synchroniser->RunningCommandID = 0;
      Synchroniser->RunningCommand = nullptr;
    }
  } forget{synchroniser};

  std::string failure;
  try {
    command.CommandExecute();
  } catch (const EMarloCommandTimeOut& e) {
    failure = e.ClassName() + " " + e.Message;
    Report(TSyncMessage::smTimeOut);
  } catch (const ENetSyncAlreadyInProgress&) {
    // Not a failed scan: the caller says that another one is running.
    throw;
  } catch (const EMarloCommand& e) {
    failure = e.ClassName() + " " + e.Message;
  }
  // The command's result decides, not whether an exception came. The server's own error text is
  // preferred, and the exception's class and message serve when there is none.
  if (command.Result != TmrcNetSync::nsSynchronised) {
    LastFailure = command.LastError.empty() ? failure : command.LastError;
    return false;
  }
  // A server may end a scan with a plain "200 OK" and no "finished" line:
  // the listener still hears that the scan is complete, once.
  if (!finishReported) Report(TSyncMessage::smFinished);
  return true;
}

// The try encloses the listener's handling of the unit: four kinds of failure raised there become
// a "failed" message and the walk goes on with the next unit, while other exceptions end it.
// UnitIndex counts from 1.
bool TKelvoNetworkSynchroniserMarloAgent::SynchroniseUnits_Parameters() {
  TKelvoNetworkSynchroniserStatus* status = GetKelvoNetworkSynchroniser()->Status.get();
  TKELVOUnitManager* units = KelvoNetwork()->Units;
  status->UnitIndex = 0;
  status->UnitCount = units->GetCount();
  Report(TSyncMessage::smDatabaseStart);
  for (int i = 0; i < units->GetCount(); ++i) {
    TKELVOUnit* unit = units->GetItem(i);
    status->UnitIndex = i + 1;
    status->Address = unit->Address->GetAsString();
    status->UnitType = unit->GetUnitType();
    try {
      Report(TSyncMessage::smDatabaseUnit);
    } catch (const EMarloUnitAddressNotFound&) {
      Report(TSyncMessage::smDatabaseUnitFailed, "Unit not found.");
    } catch (const EMarloNoUnitSpecAvailable&) {
      Report(TSyncMessage::smDatabaseUnitFailed, "No unit spec.");
    } catch (const EMarloBadUnitSpec&) {
      Report(TSyncMessage::smDatabaseUnitFailed, "Bad unit spec.");
    } catch (const EMarloCommandTimeOut&) {
      Report(TSyncMessage::smDatabaseUnitFailed, "Failed to communicate with Unit.");
    }
  }
  return true;
}

// Does nothing when no scan is running.
void TKelvoNetworkSynchroniserMarloAgent::NetSyncCommandStop() {
  TKelvoNetworkSynchroniser* synchroniser = GetKelvoNetworkSynchroniser();
  if (synchroniser->RunningCommandID == 0 || !synchroniser->RunningCommand) return;
  TMarloCommand* command = synchroniser->RunningCommand;
  TMarloCommunicator* communicator = command->Communicator;
  if (auto* admin = communicator ? communicator->GetConnectionAdministrator() : nullptr)
    admin->StopCommand(command, "User cancelled Network Scan");
  // The server owes no answer to a stop: the scan's wait ends as soon as the
  // reply line in whose handling the cancel came is done with, instead of
  // when the scan's time-out runs out.
  command->LastError = "User cancelled Network Scan";
  // The failed state ends the wait, and ScanCancelled then makes SynchroniseUnits return false
  // instead of raising.
  command->State = TMarloCommand::csFailed;
  synchroniser->ScanCancelled = true;
}
