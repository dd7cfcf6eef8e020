/*
 * Stores a named level of a group in the project database and can fire it as a trigger. A save
 * first creates the record when the identifier is still blank; it then either fires the trigger
 * and stops, or writes the value, lets the base write the tag name and saves the project last.
 * Database writes use the base's commands, which raise when they do not complete, so a failed
 * write ends the save there.
 */
#include "QVA_TLevelMarloAgent.h"

#include "Commands/MarloBusCommands.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"

namespace {
const bool LevelAgentRegistered = (RegisterLevelAgent(), true);
}  // namespace

void RegisterLevelAgent() {
  static const bool registered = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TLevel::StaticClass(), TLevelMarloAgent::StaticClass());
    factory.RegisterVerb("CreateLevel");
    factory.RegisterVerb("TriggerActionSelector");
    factory.RegisterVerb("WithoutProjectSave");
    return true;
  }();
  (void)registered;
}

TLevel* TLevelMarloAgent::Level() {
  auto* level = dynamic_cast<TLevel*>(AgentObject);
  if (!level) throw EInvalidCast("Invalid class typecast");
  return level;
}

// Null when the level has no group or the group no network; SaveProject then does nothing.
TProject* TLevelMarloAgent::Project() {
  TKelvoGroup* group = Level()->Group();
  TKelvoNetwork* network = group ? group->Network() : nullptr;
  return network ? network->Project() : nullptr;
}

void TLevelMarloAgent::SaveProject() {
  if (TProject* project = Project()) project->StorageSave({"ProjectSave"});
}

void TLevelMarloAgent::AgentSave(const TVerbs& Verbs) {
  TLevel* level = Level();
  if (level->OIDIsBlank()) CreateLevel();
  if (IsInVerbs("TriggerActionSelector", Verbs)) {
    TriggerActionSelector();
    return;
  }
  UpdateMarloValue("Value", IntToStr(level->GetValue()), true);
  TMarloAgent::AgentSave(Verbs);
  // A caller saving several levels saves the project once, after the last.
  if (!IsInVerbs("WithoutProjectSave", Verbs)) SaveProject();
}

void TLevelMarloAgent::AgentDelete() {
  // Raises unless the delete completed, so the project is saved only once the record is gone.
  CommandDBDelete();
  SaveProject();
}

void TLevelMarloAgent::CreateLevel() {
  TLevel* level = Level();
  TKelvoGroup* group = level->Group();
  QVAAssert(group != nullptr, "A level to create belongs to a group");
  // The record must exist first: MarloAdd gives the level its server identifier, which the address
  // write and the path of the tags record below both use.
  MarloAdd("!" + group->GetOID(), "Level");
  UpdateMarloValue("Address", IntToStr(level->GetAddressAsInteger()), true);
  std::string tagsOID;
  CommandDBAdd(level->GetOIDAsMarloID(), "TagsQMX", tagsOID);
}

void TLevelMarloAgent::TriggerActionSelector() {
  TLevel* level = Level();
  TKelvoGroup* group = level->Group();
  QVAAssert(group != nullptr, "A level to trigger belongs to a group");
  TmrcTriggerEvent command(Marlo());
  command.Group = group->GetOIDAsMarloID();
  command.ActionSelector = level->GetValue();
  command.CommandExecute();
}
