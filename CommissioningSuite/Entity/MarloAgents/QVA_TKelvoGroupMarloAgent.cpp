/*
 * Stores groups in the project database and exchanges their levels with the bus. A save may create
 * the group, then either sends its target level or goes on to the inherited save and the project
 * save; a load asks for the physical level only when its verb is given. The target level is what
 * gets sent, while the level read back goes into the separate current level.
 */
#include "QVA_TKelvoGroupMarloAgent.h"

#include "Commands/MarloBusCommands.h"
#include "Commands/MarloCoreCommands.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"

namespace {
// Registers the agent during static initialisation; a later call to RegisterGroupAgent finds its
// static already set and does nothing.
const bool GroupAgentRegistered = (RegisterGroupAgent(), true);
}  // namespace

void RegisterGroupAgent() {
  static const bool registered = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TKelvoGroup::StaticClass(), TKelvoGroupMarloAgent::StaticClass());
    factory.RegisterVerb("GroupPhysicalLevel");
    return true;
  }();
  (void)registered;
}

TKelvoGroup* TKelvoGroupMarloAgent::KelvoGroup() {
  auto* group = dynamic_cast<TKelvoGroup*>(AgentObject);
  if (!group) throw EInvalidCast("Invalid class typecast");
  return group;
}

TProject* TKelvoGroupMarloAgent::Project() {
  TKelvoNetwork* network = KelvoGroup()->Network();
  return network ? network->Project() : nullptr;
}

void TKelvoGroupMarloAgent::SaveProject() {
  if (TProject* project = Project()) project->StorageSave({"ProjectSave"});
}

void TKelvoGroupMarloAgent::AgentLoad(const TVerbs& Verbs) {
  // Any other verb, or none, loads nothing here.
  if (IsInVerbs("GroupPhysicalLevel", Verbs)) GetPhysicalLevel();
}

void TKelvoGroupMarloAgent::AgentSave(const TVerbs& Verbs) {
  // An empty verb list counts as a group save. A group with a blank OID is created whatever the
  // verbs say, since the level commands below address it by that OID.
  if (IsInVerbs("GroupSave", Verbs) || Verbs.empty() || KelvoGroup()->OIDIsBlank()) CreateGroup();
  if (IsInVerbs("GroupTargetLevelSave", Verbs)) {
    // A level is sent as a command and is no change to the project's data, so the inherited save
    // and project save are left out.
    SetGroupTargetLevel();
    return;
  }
  TMarloAgent::AgentSave(Verbs);
  SaveProject();
}

void TKelvoGroupMarloAgent::AgentDelete() {
  CommandDBDelete();
  SaveProject();
}

void TKelvoGroupMarloAgent::CreateGroup() {
  TKelvoGroup* group = KelvoGroup();
  // The project is made active before anything is added, so this must stay ahead of both the
  // application's save and MarloAdd.
  if (TProject* project = Project()) project->StorageLoad({"SetActive"});
  TKELVOApplication* application = group->GetApplication();
  QVAAssert(application != nullptr, "A group to create belongs to an application");
  // A group stored under an application only a look-up made stores that
  // application first: the group's record needs its parent's.
  if (application->MadeByLookUp) {
    // Cleared before the save, so the application already counts as a stored one while its own
    // agent runs.
    application->MadeByLookUp = false;
    application->StorageSave();
  }
  group->OnlyInMemory = false;
  MarloAdd(application->GetOIDAsMarloID(), "Group");
  UpdateMarloValue("Address", IntToStr(group->GetAddressAsInteger()), true);
}

void TKelvoGroupMarloAgent::SetGroupTargetLevel() {
  TTargetLevel* target = KelvoGroup()->GetTargetLevel();
  const int32_t value = target->GetValue();
  const int32_t seconds = target->GetSeconds();
  // The time is tested along with the level so that 0 and 255 can be ramped as well: 255 over 4
  // seconds is a ramp, 255 with 0 seconds is a plain on, and 0 with 0 seconds a plain off. A level
  // such as 128 is a ramp even with 0 seconds.
  if ((value >= 2 && value <= 254) || seconds > 0)
    CommandRamp(value, seconds);
  else if (value == 255)
    CommandOn();
  else if (value == 0)
    CommandOff();
}

void TKelvoGroupMarloAgent::CommandRamp(int32_t Level, int32_t Seconds) {
  TmrcRamp command(Marlo());
  command.Group = KelvoGroup()->GetOIDAsMarloID();
  command.Level = Level;
  command.Seconds = Seconds;
  command.Force = true;
  command.CommandExecute();
}

void TKelvoGroupMarloAgent::CommandOn() {
  TmrcOn command(Marlo());
  command.Group = KelvoGroup()->GetOIDAsMarloID();
  command.Force = true;
  command.CommandExecute();
}

void TKelvoGroupMarloAgent::CommandOff() {
  TmrcOff command(Marlo());
  command.Group = KelvoGroup()->GetOIDAsMarloID();
  command.Force = true;
  command.CommandExecute();
}

// Returns -1 for an unknown level: the server lacks the parameter or the object, or its answer is
// no number. That keeps it apart from 0, a real level. Other exceptions pass to the caller.
int32_t TKelvoGroupMarloAgent::CommandGetLevel() {
  TmrcGet command(Marlo());
  command.ObjectName = KelvoGroup()->GetOIDAsMarloID();
  command.Parameter = "level";
  try {
    command.CommandExecute();
  } catch (const EmrcGetParameterNotFound&) {
    return -1;
  } catch (const EmrcGetBadObject&) {
    return -1;
  }
  return StrToIntDef(Trim(command.Value), -1);
}

void TKelvoGroupMarloAgent::GetPhysicalLevel() {
  const int32_t level = CommandGetLevel();
  // A level the server does not know cannot be held by the level object,
  // whose range is 0 to 255; it keeps what it had.
  if (level < 0 || level > 255) return;
  // A group may have no current level object, in which case the answer is dropped.
  if (TLevel* current = KelvoGroup()->GetCurrentLevel()) current->SetValue(level);
}
