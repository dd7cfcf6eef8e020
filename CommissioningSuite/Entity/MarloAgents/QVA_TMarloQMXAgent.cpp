/*
 * Turns save requests on label objects into label commands on the bus and into stored records in
 * the project database. A factory maps each object class to its agent, and verbs choose the
 * action. The language and flavour agents work out the group or level that holds their object,
 * build the address fields from it and send one or more label lines, storing nothing. The
 * stored-label agent sends no label lines: it creates a missing record under its group or level,
 * writes the record's values and saves the project. An object with no group above it gets no label
 * line and no new record.
 */
#include "QVA_TMarloQMXAgent.h"

#include "Commands/MarloBusCommands.h"
#include "QVA_SysUtils.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TGroupTagQMX.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"

// A level fills both fields, its own and its group's, while a group leaves Level null. Code that
// must tell the two apart therefore has to test Level first. Null, or an object of another class,
// gives an owner with both fields null, which callers take as nothing to label.
TLabelOwner LabelOwnerOf(TCustomFlashObject* GroupOrLevel) {
  TLabelOwner owner;
  if (auto* group = dynamic_cast<TKelvoGroup*>(GroupOrLevel)) {
    owner.Group = group;
  } else if (auto* level = dynamic_cast<TLevel*>(GroupOrLevel)) {
    owner.Level = level;
    owner.Group = level->Group();
  }
  return owner;
}

// ---------------------------------------------------------------------------

std::string TMarloQMXAgent::GetApplicationTypeString(TKELVOApplication* Application) {
  // Past the next check Application cannot be null, since a network was obtained from it. A lookup
  // that yields null can therefore not match it by accident.
  TKelvoNetwork* network = Application ? Application->Network() : nullptr;
  if (!network) return "LIGHTING";
  // Looked up, not made: sending a label must not add applications to the project.
  if (Application == network->Applications->FindApplicationByAddress(203)) return "ENABLE";
  if (Application == network->Applications->FindApplicationByAddress(202)) return "TRIGGER";
  return "LIGHTING";
}

std::string TMarloQMXAgent::GetLevelString(TLevel* Level) {
  return Level ? IntToStr(Level->GetAddressAsInteger()) : std::string("-");
}

void TMarloQMXAgent::CommandApplicationLabel(const std::string& ApplicationType, const std::string& Address,
                                             const std::string& Field1, const std::string& Field2,
                                             const std::string& Field3, const std::string& Kind,
                                             const std::string& Data, const std::string& Field4) {
  TmrcApplicationLabel command(Marlo());
  command.ApplicationType = ApplicationType;
  command.Address = Address;
  command.Field1 = Field1;
  command.Field2 = Field2;
  command.Field3 = Field3;
  command.Field4 = Field4;
  command.Kind = Kind;
  command.Data = Data;
  // Derived from the kind, so callers cannot set the two inconsistently. The ICON line that
  // follows a dynamic label goes out with this false.
  command.Dynamic = Kind == "DYNAMIC";
  command.CommandExecute();
}

bool TMarloQMXAgent::LabelTarget(const TLabelOwner& Owner, std::string& ApplicationType, std::string& Address,
                                 std::string& GroupText, std::string& LevelText) {
  // On false the output strings are left untouched, so callers must return without using them.
  if (!Owner.Group) return false;
  TKELVOApplication* application = Owner.Group->GetApplication();
  ApplicationType = GetApplicationTypeString(application);
  Address = application ? application->GetOIDAsMarloID() : std::string();
  GroupText = IntToStr(Owner.Group->GetAddressAsInteger());
  LevelText = GetLevelString(Owner.Level);
  return true;
}

// ---------------------------------------------------------------------------

TGroupLanguage* TGroupLanguageMarloAgent::GroupLanguage() {
  // The agent holds its object under a general type. A null or wrongly typed object ends here with
  // an exception, so callers use the result without a null check.
  auto* language = dynamic_cast<TGroupLanguage*>(AgentObject);
  if (!language) throw EInvalidCast("Invalid class typecast");
  return language;
}

TLabelOwner TGroupLanguageMarloAgent::Owner() { return LabelOwnerOf(GroupLanguage()->GetParent()); }

void TGroupLanguageMarloAgent::AgentSave(const TVerbs& Verbs) {
  if (IsInVerbs("SaveQMXLanguage", Verbs))
    BroadcastQMXLanguage();
  else if (IsInVerbs("ClearGroupLanguageQMXTag", Verbs))
    BroadcastQMXClearGroupLabels();
  else if (IsInVerbs("EraseGroupLanguageEEPROM", Verbs))
    BroadcastQMXEraseGroupEEPROM();
}

// Puts the group and level addresses in the second and third fields and leaves the fourth empty.
// For group address 5 with no level and language 1, the fields are "1", "5" and "-".
void TGroupLanguageMarloAgent::Broadcast(const std::string& Field1, const std::string& Kind,
                                         const std::string& Data) {
  std::string type, address, group, level;
  if (!LabelTarget(Owner(), type, address, group, level)) return;
  CommandApplicationLabel(type, address, Field1, group, level, Kind, Data);
}

void TGroupLanguageMarloAgent::BroadcastQMXLanguage() {
  Broadcast(IntToStr(GroupLanguage()->GetLanguageIdentifier()), "SET_LANGUAGE", std::string());
}

// Clearing and erasing share kind "8" and differ only in the data, 26 here and 27 for the EEPROM.
// Both send "0" where a language order has its identifier.
void TGroupLanguageMarloAgent::BroadcastQMXClearGroupLabels() { Broadcast("0", "8", "26"); }

void TGroupLanguageMarloAgent::BroadcastQMXEraseGroupEEPROM() { Broadcast("0", "8", "27"); }

// ---------------------------------------------------------------------------

TGroupLanguageFlavour* TGroupLanguageFlavourMarloAgent::GroupLanguageFlavour() {
  auto* flavour = dynamic_cast<TGroupLanguageFlavour*>(AgentObject);
  if (!flavour) throw EInvalidCast("Invalid class typecast");
  return flavour;
}

TGroupLanguage* TGroupLanguageFlavourMarloAgent::GroupLanguage() { return GroupLanguageFlavour()->GetGroupLanguage(); }

TLabelOwner TGroupLanguageFlavourMarloAgent::Owner() {
  TGroupLanguage* language = GroupLanguage();
  // A flavour without a language gives an empty owner, which makes SendLabel return before it
  // sends anything.
  return LabelOwnerOf(language ? language->GetParent() : nullptr);
}

void TGroupLanguageFlavourMarloAgent::AgentSave(const TVerbs& Verbs) {
  if (IsInVerbs("SaveQMXLabel", Verbs)) BroadcastQMXLabel();
}

// The quotes inside are escaped before the outer ones are added, so the outer pair stays plain:
// Say "Hi" becomes "Say \"Hi\"".
std::string TGroupLanguageFlavourMarloAgent::GetTextDataString() {
  return "\"" + StringReplaceAll(GroupLanguageFlavour()->GetQMXTag()->GetTagValue(), "\"", "\\\"") + "\"";
}

// The order of the parts is fixed: a tag value of 7 and a width of 64 give "7 64 16 10 " followed
// by the image data.
std::string TGroupLanguageFlavourMarloAgent::GetDynamicDataString() {
  TGroupLanguageFlavour* flavour = GroupLanguageFlavour();
  return flavour->GetQMXTag()->GetTagValue() + " " + IntToStr(flavour->DynamicImageWidth) + " 16 10 " +
         flavour->GetQMXDynamicData();
}

void TGroupLanguageFlavourMarloAgent::BroadcastQMXLabel() {
  // Only a port that was connected on entry is reconnected afterwards; one that was already closed
  // stays closed.
  TMarloCommunicator* communicator = Marlo();
  // Label lines can take long; the events they cause are not wanted meanwhile.
  const bool reconnect = communicator && communicator->GetConnectedEventPortOnly();
  if (reconnect) communicator->DisconnectEventPortOnly();
  // Sending can throw, for instance on a flavour out of range. The reconnect is therefore repeated
  // in the handler before the exception goes on, or the event port would stay closed after a
  // failed label.
  try {
    SendLabel();
  } catch (...) {
    if (reconnect) communicator->ConnectEventPortOnly();
    throw;
  }
  if (reconnect) communicator->ConnectEventPortOnly();
}

// Checks run before the first command: without a group it returns silently, and with a flavour out
// of range it throws, in both cases with nothing sent.
void TGroupLanguageFlavourMarloAgent::SendLabel() {
  std::string type, address, group, level;
  if (!LabelTarget(Owner(), type, address, group, level)) return;
  TGroupLanguageFlavour* flavour = GroupLanguageFlavour();
  TLanguageTag* tag = flavour->GetQMXTag();
  const std::string kind = tag->GetTagTypeAsCode();
  std::string data;
  switch (tag->GetTagType()) {
    case ttPredefined:
      data = tag->GetTagValue();
      break;
    case ttDynamic:
      data = GetDynamicDataString();
      break;
    case ttText:
    // Any tag type not named above is sent as quoted text.
    default:
      data = GetTextDataString();
      break;
  }
  const int32_t n = flavour->GetFlavour();
  if (n < MinFlavour || n > MaxFlavour) throw EInvalidFlavour("Invalid Flavour value");
  // The bus field counts one lower than the flavour, so flavour 1 is sent as "F0".
  const std::string field4 = "F" + IntToStr(n - 1);
  // The language cannot be null here: LabelTarget found a group, and that group was reached
  // through the language.
  const std::string language = IntToStr(GroupLanguage()->GetLanguageIdentifier());
  // An empty text would otherwise go out as a bare pair of quotes. It is replaced by kind "0" with
  // data "10", still for the same language and flavour.
  if (tag->GetTagType() == ttText && tag->GetTagValue().empty()) {
    CommandApplicationLabel(type, address, language, group, level, "0", "10", field4);
    return;
  }
  CommandApplicationLabel(type, address, language, group, level, kind, data, field4);
  // A dynamic label takes two lines: the image data first, then an ICON line naming the same
  // graphic by its tag value.
  if (tag->GetTagType() == ttDynamic)
    CommandApplicationLabel(type, address, language, group, level, "ICON", tag->GetTagValue(), field4);
}

// ---------------------------------------------------------------------------

TGroupTagQMX* TGroupTagQMXMarloAgent::GroupTagQMX() {
  auto* tag = dynamic_cast<TGroupTagQMX*>(AgentObject);
  if (!tag) throw EInvalidCast("Invalid class typecast");
  return tag;
}

TLabelOwner TGroupTagQMXMarloAgent::Owner() { return LabelOwnerOf(GroupTagQMX()->GetParent()); }

// Any missing link on the way from group to network to project gives null, and then activating and
// saving do nothing.
TProject* TGroupTagQMXMarloAgent::GetProject() {
  TKelvoGroup* group = GetGroup();
  TKelvoNetwork* network = group ? group->Network() : nullptr;
  return network ? network->Project() : nullptr;
}

void TGroupTagQMXMarloAgent::SetProjectActive() {
  if (TProject* project = GetProject()) project->StorageLoad({"SetActive"});
}

void TGroupTagQMXMarloAgent::SaveProject() {
  if (TProject* project = GetProject()) project->StorageSave({"ProjectSave"});
}

void TGroupTagQMXMarloAgent::AgentSave(const TVerbs& Verbs) {
  // The record has to exist before its values are written, so creation comes first. A record that
  // already has an OID is only updated, unless the verb asks for a new one.
  if (IsInVerbs("CreateGroupLanguageQMXTag", Verbs) || GroupTagQMX()->OIDIsBlank()) CreateGroupLanguageQMXTag();
  UpdateGroupLanguageQMXTag();
}

void TGroupTagQMXMarloAgent::CreateGroupLanguageQMXTag() {
  const TLabelOwner owner = Owner();
  // Level is tested first because a level's owner carries its group too; the other way round,
  // level labels would be stored under the group.
  TMarloObject* holder = owner.Level ? static_cast<TMarloObject*>(owner.Level) : owner.Group;
  if (!holder) return;
  // The project is made active before the database commands that follow.
  SetProjectActive();
  const std::string path = holder->GetOIDAsMarloID();
  // The "TagsQMX" container is shared by the labels of one group or level, so it is added only
  // when missing. Its returned OID is not needed, as the record is added by path.
  if (!CommandDBGetExists(path, "TagsQMX")) {
    std::string tagsOID;
    CommandDBAdd(path, "TagsQMX", tagsOID);
  }
  MarloAdd(path + "/TagsQMX", "TagQMX");
  SaveProject();
}

void TGroupTagQMXMarloAgent::UpdateGroupLanguageQMXTag() {
  TGroupTagQMX* tag = GroupTagQMX();
  UpdateMarloValue("LanguageID", IntToStr(tag->GetLanguageID()), true);
  UpdateMarloValue("FlavourID", IntToStr(tag->GetFlavourID()), true);
  UpdateMarloValue("TagType", tag->GetTagType(), true);
  UpdateMarloValue("TagValue", tag->GetTagValue(), true);
  // One save follows all four values, rather than one after each.
  SaveProject();
}

void TGroupTagQMXMarloAgent::AgentDelete() {
  // A record the server never stored has nothing there to delete.
  if (!GroupTagQMX()->OIDIsBlank()) TMarloAgent::AgentDelete();
  // The save also runs when the record was never stored and the deletion was skipped.
  SaveProject();
}

void RegisterLabelAgents() {
  // The initialiser of a local static runs once, so a direct call and the file-level constant
  // below can both reach this without registering twice.
  static const bool done = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TGroupLanguage::StaticClass(), TGroupLanguageMarloAgent::StaticClass());
    factory.RegisterAgent(TGroupLanguageFlavour::StaticClass(), TGroupLanguageFlavourMarloAgent::StaticClass());
    factory.RegisterAgent(TGroupTagQMX::StaticClass(), TGroupTagQMXMarloAgent::StaticClass());
    for (const char* verb : {"SaveQMXLanguage", "ClearGroupLanguageQMXTag", "EraseGroupLanguageEEPROM", "SaveQMXLabel",
                             "CreateGroupLanguageQMXTag"})
      factory.RegisterVerb(verb);
    return true;
  }();
  (void)done;
}

// The comma expression gives a value to initialise with, which makes registration run during
// static initialisation, without a call from elsewhere.
static const bool LabelAgentsRegistered = (RegisterLabelAgents(), true);
