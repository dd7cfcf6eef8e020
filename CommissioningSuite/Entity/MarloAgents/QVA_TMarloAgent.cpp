/*
 * Holds the server workspace and the base agent through which model objects reach the server. An
 * agent finds its communicator through its object's workspace, and each operation builds one
 * command on it, runs it and turns a failure into an exception, an empty value or false. New
 * objects carry a placeholder identifier until MarloAdd stores them and takes over the server's
 * own. Until then UpdateMarloValue writes by address path, afterwards by identifier.
 */
#include "QVA_TMarloAgent.h"

#include <atomic>

#include "Agent/ServerMarloAgent.h"
#include "Commands/DatabaseCommands.h"
#include "Commands/MarloCommand.h"
#include "Commands/MarloCoreCommands.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TMarloObject.h"
#include "QVA_TRegistry.h"

// The atomic increment returns the new number, so two threads making objects at once still get
// different placeholders.
std::string NextBlankOID() {
  static std::atomic<int32_t> counter{0};
  return PlaceholderOIDPrefix + std::to_string(++counter);
}

TMarloOID::TMarloOID() { SetID(NextBlankOID()); }

// Delegates to the default constructor, so the placeholder is already set when Setup runs.
TMarloOID::TMarloOID(TAttributeManager* AManager, const std::string& AName) : TMarloOID() {
  Setup(AManager, AName, std::string(), false);
}

// ---------------------------------------------------------------------------

TMarloWorkSpace::TInstallationMaker& TMarloWorkSpace::InstallationMaker() {
  static TInstallationMaker maker;
  return maker;
}

TMarloWorkSpace::TMarloWorkSpace(bool MakeDefault) : TManagedWorkSpace(MakeDefault) {
  AgentFactory = &MarloAgentFactory();
  // The maker runs before the communicator exists, so it must not use the workspace's
  // Communicator.
  if (InstallationMaker()) Installation = InstallationMaker()(this);
  Communicator = TMarloCommunicator::Create(std::string());
}

TMarloWorkSpace::~TMarloWorkSpace() {
  // The installation goes before the communicator, so objects freed with it can still reach a live
  // one.
  if (auto* installation = dynamic_cast<TManagedFlashObject*>(Installation)) installation->Free();
  Installation = nullptr;
  Communicator.reset();
}

TOIDAttribute* TMarloWorkSpace::NewOID(TCustomFlashObject*) { return new TMarloOID(nullptr, "OID"); }

bool TMarloWorkSpace::AcceptsClass(TClass Class) {
  return Class && (Class->InheritsFrom(TKELVOObject::StaticClass()) ||
                   Class->InheritsFrom(TKELVONonPersistantObject::StaticClass()));
}

std::string TMarloWorkSpace::GetTagDir() {
  TRegistry reg(HKEY_LOCAL_MACHINE);
  std::string folder;
  if (reg.OpenKey(MarloRegistryKey, false)) folder = reg.ReadString("PathToMarlo");
  // Without the setting there is no tag folder, rather than one at the root.
  if (folder.empty()) return std::string();
  // "/srv/marlo" and "/srv/marlo/" both give "/srv/marlo/tag".
  if (folder.back() != '/') folder += '/';
  return folder + "tag";
}

// ---------------------------------------------------------------------------

TMarloCommunicator* TMarloAgent::Marlo() {
  auto* workspace = dynamic_cast<TMarloWorkSpace*>(MarloObject()->GetWorkSpace());
  return workspace ? workspace->Communicator.get() : nullptr;
}

TMarloObject* TMarloAgent::MarloObject() {
  auto* object = dynamic_cast<TMarloObject*>(AgentObject);
  if (!object) throw EInvalidCast("Invalid class typecast");
  return object;
}

bool TMarloAgent::CommandDBSet(const std::string& Path, const std::string& Name, const std::string& Value) {
  TmrcDBSet command(Marlo());
  // Path and name are joined here, so callers pass Path without a trailing slash: "!12ab" and
  // "TagName" become "!12ab/TagName".
  command.Path = Path + "/" + Name;
  command.Value = Value;
  if (command.CommandExecute() != TMarloCommand::ceCompleted) throw EFlashPersistenceException("Failed to set Value");
  return true;
}

void TMarloAgent::CommandDBGet(const std::string& Path, const std::string& Name, std::string& Value) {
  // Cleared before the command runs, so a caller that catches the exception finds an empty string,
  // not an old value.
  Value.clear();
  TmrcDBGet command(Marlo());
  command.Path = Path + "/" + Name;
  if (command.CommandExecute() != TMarloCommand::ceCompleted || command.Result != dbrDone)
    throw EFlashPersistenceException("Failed to get Value");
  Value = command.Value;
}

// Empty can mean a blank value, a missing one or a failed command. Callers that must tell a
// failure apart use CommandDBGetPresentOrEmpty.
void TMarloAgent::CommandDBGetSafe(const std::string& Path, const std::string& Name, std::string& Value) {
  try {
    CommandDBGet(Path, Name, Value);
  } catch (const EFlashPersistenceException&) {
    Value.clear();
  } catch (const EMarloCommand&) {
    Value.clear();
  }
}

void TMarloAgent::CommandDBGetPresentOrEmpty(const std::string& Path, const std::string& Name, std::string& Value) {
  Value.clear();
  TmrcDBGet command(Marlo());
  command.Path = Path + "/" + Name;
  // Stays the reason when the command ends without an exception but also without a value.
  std::string why = "no answer";
  try {
    if (command.CommandExecute() == TMarloCommand::ceCompleted && command.Result == dbrDone) {
      Value = command.Value;
      return;
    }
  } catch (const EMarloCommand& e) {
    // Absence is recognised by the exact message text; any other wording counts as a failure and
    // raises below.
    if (e.Message == "Element Not Found") return;
    why = e.Message;
  }
  throw EFlashPersistenceException("The server did not give " + Name + " of " + Path + ": " + why);
}

// False means only that no value was obtained: a command that raised for another reason gives the
// same answer as a missing element.
bool TMarloAgent::CommandDBGetExists(const std::string& Path, const std::string& Name) {
  TmrcDBGet command(Marlo());
  command.Path = Path + "/" + Name;
  try {
    return command.CommandExecute() == TMarloCommand::ceCompleted && command.Result == dbrDone;
  } catch (const EMarloCommand&) {
    return false;
  }
}

void TMarloAgent::CommandDBAdd(const std::string& Path, const std::string& Name, std::string& NewOID) {
  TmrcDBAdd command(Marlo());
  command.Path = Path;
  command.Name = Name;
  if (command.CommandExecute() != TMarloCommand::ceCompleted) throw EFlashPersistenceException("Failed to Add");
  NewOID = command.NewOID;
}

bool TMarloAgent::CommandDBDelete() {
  TmrcDBDelete command(Marlo());
  // Addresses the record by identifier alone, without the address path UpdateMarloValue falls back
  // on, so the object must already have the server's identifier.
  command.Path = "!" + MarloObject()->GetOID();
  if (command.CommandExecute() != TMarloCommand::ceCompleted) throw EFlashPersistenceException("Failed to Delete");
  return true;
}

void TMarloAgent::CommandGet(const std::string& Name, std::string& Value) {
  TmrcGet command(Marlo());
  command.ObjectName = MarloObject()->GetOIDAsMarloID();
  command.Parameter = Name;
  // Copies the command's value out in a destructor, so the caller's string is set even when
  // CommandExecute raises. It is declared after the command and so destroyed before it, while the
  // value still exists.
  struct TTakeValue {
    TmrcGet& Command;
    std::string& Value;
    ~TTakeValue() { Value = Command.Value; }
  } take{command, Value};
  command.CommandExecute();
}

// Only these three exceptions count as "no such value" and give an empty string; others reach the
// caller.
void TMarloAgent::CommandGetSafe(const std::string& Name, std::string& Value) {
  try {
    CommandGet(Name, Value);
  } catch (const EmrcGetParameterNotFound&) {
    Value.clear();
  } catch (const EmrcGetBadObject&) {
    Value.clear();
  } catch (const EmrcGetNetworkNotFound&) {
    Value.clear();
  }
}

bool TMarloAgent::CommandSet(const std::string& ObjectName, const std::string& Value) {
  TmrcSet command(Marlo());
  command.SetObjectName(ObjectName);
  command.SetValue(Value);
  if (command.CommandExecute() != TMarloCommand::ceCompleted) throw EFlashPersistenceException("Failed to set Value");
  return true;
}

void TMarloAgent::UpdateMarloValue(const std::string& Name, const std::string& Value, bool InDatabase) {
  TMarloObject* object = MarloObject();
  if (!InDatabase) {
    // No caller writes live values this way; it names the unit's part name.
    CommandSet(object->GetAddressAsPath() + " PartName", Value);
    return;
  }
  if (object->OIDIsBlank())
    CommandDBSet(object->GetAddressAsPath(), Name, Value);
  else
    CommandDBSet("!" + object->GetOID(), Name, Value);
}

void TMarloAgent::UpdateTag() { UpdateMarloValue("TagName", MarloObject()->TagName->GetAsString(), true); }

void TMarloAgent::MarloAdd(const std::string& Path, const std::string& ClassName) {
  std::string newOID;
  CommandDBAdd(Path, ClassName, newOID);
  TMarloObject* object = MarloObject();
  // Replaces the placeholder at once, so later writes for this object go to the new record by
  // identifier.
  object->Get_OID()->SetAsString(newOID);
  QVAAssert(object->GetOID() == newOID, "Newly set OID does not match that with which is was set");
}

void TMarloAgent::AgentSave(const TVerbs& Verbs) {
  UpdateTag();
  TFlashAgent::AgentSave(Verbs);
}

void TMarloAgent::AgentDelete() { CommandDBDelete(); }
