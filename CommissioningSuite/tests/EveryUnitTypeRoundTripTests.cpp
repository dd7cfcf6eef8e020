// Every unit type the program registers, one a model class, opened from the
// units list with a double click against the simulator and left with OK and
// no edit, its programming given values its own agent accepts: the least and
// the most of each number, random numbers of fixed seeds (codes the
// program's tables do not know among them), flags held as 255 and lists cut
// short. The load either refuses a set with its format error, writing
// nothing, or the unit and its database record keep every value as read,
// nothing is written before OK, and the unit opens again with the same
// programming; one set of each type has every page walked before OK.
//
// Each type and value set is a case of its own: its unit stands on a
// network of the sample installation a simulator of its own holds, and a
// main window of its own opens it.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoUnitMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"
#include "UnchangedProgrammingSupport.h"

namespace {

// How many model classes the program registers unit types for: one row of
// the table each. A registration added or dropped changes it, and the test
// that counts them says so.
constexpr int RegisteredTypeRows = 158;
// The value sets each type is opened with; the last walks every page.
constexpr int ValueSets = 2;
// A test case opens one type with one value set, in a simulator and a main
// window of its own. Some types take seven seconds of CPU a set under the
// sanitizers, all of it the program's and the simulator's own work; a
// machine busy enough to give the case a third of a core makes that three
// or four times as long, so a case holds no more than one set.
constexpr int Cases = RegisteredTypeRows * ValueSets;
// Where a case's unit stands on its network: one address a set.
constexpr int FirstRowAddress = 100;

// Messages a type's save may show on OK for the state its values give, by
// the model class the type descends from: the wireless gateway notes radio
// values outside the limits its pages show read-only (2067) and saves them
// as the unit holds them; an amplifier whose zone the matrix switcher does
// not assign asks before every save (13864); a wireless input unit notes
// that its learn options are off or a key set selector is unset (2067), and
// asks whether no output channel is meant to be assigned (4672).
const std::map<std::string, std::set<int>>& AllowedOnOK() {
  static const std::map<std::string, std::set<int>> allowed = {
      {"TPU_WHAD", {13864}},
      {"TPU_WHAR", {13864}},
      {"TKelvoWGUnitNoRepeatSALTransmission", {2067}},
      {"TKelvoWGUnitNoSynchroniseToWired", {2067}},
      {"TKelvoWirelessGatewayUnit", {2067}},
      {"TKelvoWirelessInputUnit", {2067, 4672}},
  };
  return allowed;
}

// The entry of a map by model class name for Class or its nearest ancestor.
template <class T>
T ByDescent(const std::map<std::string, T>& Map, TClass Class) {
  for (TClass c = Class; c; c = c->ClassParent())
    if (const auto found = Map.find(c->ClassName()); found != Map.end()) return found->second;
  return {};
}

// Values a type's save changes on OK for the state its values give, each
// with the words of the note (2067) that says so first: a key unit whose
// night light is off has "Ignore first keypress" turned off as its
// Indicators page shows it.
const std::map<std::string, std::map<std::string, std::string>>& AnnouncedOnOK() {
  static const std::map<std::string, std::map<std::string, std::string>> announced = {
      {"TPADM2_A", {{"FirstKeyThrowAway", "'Ignore first keypress' was on while the night light is off"}}},
      {"TPADM4_A", {{"FirstKeyThrowAway", "'Ignore first keypress' was on while the night light is off"}}},
      {"TPADM6_A", {{"FirstKeyThrowAway", "'Ignore first keypress' was on while the night light is off"}}},
      {"TPADM8_A", {{"FirstKeyThrowAway", "'Ignore first keypress' was on while the night light is off"}}},
  };
  return announced;
}

// Messages a type's dialog gives as it opens in a state its values give,
// besides those of a template: a universal dimmer that reports other than
// its four channels is told so (20048) and shows the channels it reports.
const std::map<std::string, std::set<int>>& ToldOnOpening() {
  static const std::map<std::string, std::set<int>> messages = {{"TFDRDU4", {20048}}};
  return messages;
}

// A parameter value in which a type's dialog opens only to be read, OK
// disabled and nothing to save: a universal dimmer that reports no channels
// has no programming the dialog could write.
const std::map<std::string, std::pair<std::string, std::string>>& OpensOnlyToBeRead() {
  static const std::map<std::string, std::pair<std::string, std::string>> states = {
      {"TFDRDU4", {"InterLockingChannel", "0"}}};
  return states;
}

// What a unit of a type the sample lacks, built from the sample unit of
// another type, is told on opening: the keys or channels its parameters
// give are not its type's (the sample's own units are told nothing).
const std::set<int>& ContradictionsOfATemplate() {
  static const std::set<int> messages = {20047, 20048};
  return messages;
}

// A unit of the sample installation: where it is, its type and firmware.
struct TSampleUnit {
  int Network = 0, Address = 0;
  std::string Type, Firmware;
  TClass Class = nullptr;
};

// A unit type the program registers: its model class, the first code
// registered for it, a firmware that registration takes, and the sample
// unit of the nearest kin whose parameters it starts from.
struct TRegisteredType {
  TClass Class = nullptr;
  std::string Code, Firmware;
  TSampleUnit Template;
};

const std::string& SampleText() {
  static const std::string text = [] {
    std::ifstream file(SampleFixturePath());
    std::stringstream read;
    read << file.rdbuf();
    return read.str();
  }();
  return text;
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool StartsWith(const std::string& Line, const char* Word) { return Line.rfind(Word, 0) == 0; }

// The value of key=value in a fixture line, or empty.
std::string Field(const std::string& Line, const std::string& Key) {
  const size_t at = Line.find(" " + Key + "=");
  if (at == std::string::npos) return std::string();
  const size_t from = at + Key.size() + 2;
  return Line.substr(from, Line.find(' ', from) - from);
}

// The class the program makes a unit of Type with Firmware as, or nullptr.
TClass ClassOf(const std::string& Type, const std::string& Firmware) {
  const int i = UnitTypeFactory().UnitTypeRegIdxByTypeDescAndFirmware(UpperCase(Type), Firmware);
  return i < 0 ? nullptr : UnitTypeFactory().GetItem(i)->UnitClass;
}

// The sample's units on its running networks of project HOME whose type the
// program registers.
std::vector<TSampleUnit> SampleUnits() {
  std::vector<TSampleUnit> units;
  bool home = false;
  int network = 0;
  for (const std::string& line : Lines(SampleText())) {
    if (StartsWith(line, "project ")) home = StartsWith(line, "project HOME");
    if (StartsWith(line, "network "))
      network = line.find("interface=running") != std::string::npos ? std::atoi(line.c_str() + 8) : 0;
    if (!home || network == 0 || !StartsWith(line, "unit ")) continue;
    if (Field(line, "live") == "no" || Field(line, "db") == "no") continue;
    TSampleUnit u{network, std::atoi(line.c_str() + 5), Field(line, "type"), Field(line, "fw")};
    u.Class = ClassOf(u.Type, u.Firmware);
    if (u.Class) units.push_back(u);
  }
  return units;
}

int Depth(TClass C) {
  int depth = 0;
  for (; C; C = C->ClassParent()) ++depth;
  return depth;
}
// How deep the nearest class both descend from lies.
int Kinship(TClass A, TClass B) {
  for (TClass a = A; a; a = a->ClassParent())
    if (B->InheritsFrom(a)) return Depth(a);
  return 0;
}

// The agent class the program registers for exactly this model class.
TClass AgentClassOf(TClass Model) {
  TMarloAgentFactory& factory = MarloAgentFactory();
  for (int i = 0; i < factory.GetCount(); ++i)
    if (TFlashAgentRegistration* r = factory.GetItem(i); r->ModelClass == Model) return r->AgentClass;
  return nullptr;
}

// Each model class the program's own registrations name, in the order of
// their names, with the sample unit nearest of kin: its own type's, else one
// its agent reads too (a record that holds the parameters the agent writes),
// else the nearest by descent.
const std::vector<TRegisteredType>& RegisteredTypes() {
  static const std::vector<TRegisteredType> types = [] {
    const std::vector<TSampleUnit> samples = SampleUnits();
    std::map<std::string, TRegisteredType> byName;
    TUnitTypeFactory& factory = UnitTypeFactory();
    for (int i = 0; i < factory.GetCount(); ++i) {
      TUnitTypeRegistration* r = factory.GetItem(i);
      if (byName.count(r->UnitClass->ClassName())) continue;
      TRegisteredType t{r->UnitClass, r->UnitType, std::string(), TSampleUnit()};
      int best = -1;
      for (const TSampleUnit& s : samples) {
        const TClass agent = AgentClassOf(r->UnitClass);
        const int kin = s.Class == r->UnitClass                     ? 1000
                        : agent && AgentClassOf(s.Class) == agent ? 500 + Kinship(s.Class, r->UnitClass)
                                                                  : Kinship(s.Class, r->UnitClass);
        if (kin > best) best = kin, t.Template = s;
      }
      if (t.Template.Class == r->UnitClass) t.Code = t.Template.Type;
      // The template's own firmware where this class is made for it, else
      // the least its registration takes.
      for (const std::string& fw : {t.Template.Firmware, r->MinFirmware, std::string("1.0"), r->MaxFirmware})
        if (t.Firmware.empty() && !fw.empty() && ClassOf(t.Code, fw) == r->UnitClass) t.Firmware = fw;
      byName[r->UnitClass->ClassName()] = t;
    }
    std::vector<TRegisteredType> listed;
    for (auto& [name, t] : byName) listed.push_back(t);
    return listed;
  }();
  return types;
}

// Firmware compared part by part as numbers: "1.4.92" before "1.5".
bool EarlierFirmware(const std::string& A, const std::string& B) {
  auto parts = [](const std::string& F) {
    std::vector<long> numbers;
    std::istringstream in(F);
    for (std::string part; std::getline(in, part, '.');) numbers.push_back(std::atol(part.c_str()));
    return numbers;
  };
  return parts(A) < parts(B);
}

// The applications of a network of HOME in the sample.
std::vector<int> ApplicationsOf(int Network) {
  std::vector<int> applications;
  bool home = false, network = false;
  for (const std::string& line : Lines(SampleText())) {
    if (StartsWith(line, "project ")) home = StartsWith(line, "project HOME"), network = false;
    if (StartsWith(line, "network ")) network = home && std::atoi(line.c_str() + 8) == Network;
    if (network && StartsWith(line, "application ")) applications.push_back(std::atoi(line.c_str() + 12));
  }
  return applications;
}

// The lines of the sample unit: its unit line and those of its values.
std::vector<std::string> TemplateBlock(const TSampleUnit& Template) {
  static const std::set<std::string> ofUnit = {"param", "dbparam", "liveparam", "live", "raw"};
  std::vector<std::string> block;
  bool home = false, network = false, unit = false;
  for (const std::string& line : Lines(SampleText())) {
    const std::string word = line.substr(0, line.find(' '));
    if (word == "project") home = StartsWith(line, "project HOME");
    if (word == "project" || word == "network")
      network = home && word == "network" && std::atoi(line.c_str() + 8) == Template.Network;
    if (word == "unit") unit = network && std::atoi(line.c_str() + 5) == Template.Address;
    else if (!ofUnit.count(word)) unit = false;
    if (unit) block.push_back(line);
  }
  return block;
}

// The parameters the unit of the block holds.
TUnitValues ParametersOf(const std::vector<std::string>& Block) {
  TUnitValues values;
  for (const std::string& line : Block)
    if (StartsWith(line, "param ")) {
      const size_t eq = line.find('=');
      values.emplace_back(line.substr(6, eq - 6), line.substr(eq + 1));
    }
  return values;
}

// The load's own check of the values a unit's agent reads, without a
// server: a unit of the type in a workspace of its own, and the agent
// checking values as a load does before it changes anything.
class TLoadCheck {
public:
  explicit TLoadCheck(const TRegisteredType& T) : FWorkSpace(std::make_unique<TMarloWorkSpace>()) {
    FWorkSpace->AgentFactory = &MarloAgentFactory();
    auto* installation = dynamic_cast<TKelvoInstallation*>(FWorkSpace->Installation);
    TProject* project = installation->Projects->Add();
    project->TagName->SetAsString("HOME");
    TKelvoNetwork* network = project->Networks->Add(T.Template.Network);
    // The applications of the template's network, which the checks look up.
    for (int address : ApplicationsOf(T.Template.Network))
      network->Applications->Add()->SetAddressAsInteger(address);
    TFlashWorkSpace* before = UnitTypeFactory().GetWorkSpace();
    UnitTypeFactory().SetWorkSpace(FWorkSpace.get());
    FUnit = UnitTypeFactory().GetUnit(T.Code, T.Firmware);
    UnitTypeFactory().SetWorkSpace(before);
    network->Units->Append(FUnit);
    FUnit->SetUnitType(T.Code);
    FAttributes = Agent();
  }
  ~TLoadCheck() {
    if (FAttributes) FAttributes->Free();
    FUnit = nullptr;
    FWorkSpace.reset();
  }
  TLoadCheck(const TLoadCheck&) = delete;
  TLoadCheck& operator=(const TLoadCheck&) = delete;

  // The agent's parameter of that name, for its kind and range.
  TQVAAttribute* Parameter(const std::string& Name) {
    if (!FAttributes) return nullptr;
    TAttributeManager* am = FAttributes->GetAttributeManager();
    for (int i = 0; i < am->GetCount(); ++i)
      if (SameText(am->GetItem(i)->GetName(), Name)) return am->GetItem(i);
    return nullptr;
  }
  // Whether the agent's checks take Base with Values in place.
  bool Takes(const TUnitValues& Base, const TUnitValues& Values) {
    TKelvoUnitMarloAgent* agent = Agent();
    if (!agent) return true;
    TUnitValues all = Base;
    all.insert(all.end(), Values.begin(), Values.end());
    const bool taken = TakesWith(agent, all);
    agent->Free();
    return taken;
  }
  // The agent's checksum over the values of a unit's Record, by the name of
  // the parameter that holds it; none for a type whose agent keeps none.
  std::optional<std::pair<std::string, std::string>> Checksum(const TUnitValues& Record) {
    TKelvoUnitMarloAgent* agent = Agent();
    if (!agent) return std::nullopt;
    std::optional<std::pair<std::string, std::string>> checksum;
    if (const std::string name = agent->GetCRCParameterName(); !name.empty()) {
      try {
        if (TakesWith(agent, Record)) checksum = std::make_pair(name, std::to_string(agent->CalcCRC()));
      } catch (const std::exception&) {
        // A record the agent cannot sum keeps the checksum it holds.
      }
    }
    agent->Free();
    return checksum;
  }
  // Each of the Candidates the agent's checks take in place of the value
  // Base holds for Name, one at a time, on one agent given Base once.
  class TProbe {
  public:
    TProbe(TLoadCheck& Check, const TUnitValues& Base) : FAgent(Check.Agent()) {
      if (FAgent) FBaseTaken = TakesWith(FAgent, Base);
    }
    ~TProbe() {
      if (FAgent) FAgent->Free();
    }
    TProbe(const TProbe&) = delete;
    TProbe& operator=(const TProbe&) = delete;
    bool Takes(const std::string& Name, const std::string& Candidate, const std::string& Base) {
      if (!FAgent) return true;
      const bool taken = FBaseTaken && TakesWith(FAgent, {{Name, Candidate}});
      TakesWith(FAgent, {{Name, Base}});
      return taken;
    }

  private:
    TKelvoUnitMarloAgent* FAgent;
    bool FBaseTaken = true;
  };

private:
  static bool TakesWith(TKelvoUnitMarloAgent* Agent, const TUnitValues& Values) {
    try {
      for (const auto& [name, value] : Values) Agent->SetParameter(name, value);
      Agent->RaiseParameterFormatError();
      Agent->CheckServerValues();
    } catch (const EMarloUnitParameterFormatError&) {
      return false;
    } catch (const std::exception&) {
      // Any other failure of the check: a set the load would not take.
      return false;
    }
    return true;
  }
  TKelvoUnitMarloAgent* Agent() {
    auto* agent = dynamic_cast<TKelvoUnitMarloAgent*>(MarloAgentFactory().GetFlashAgent(FUnit->ClassType()));
    if (agent) agent->AgentObject = FUnit;
    return agent;
  }
  std::unique_ptr<TMarloWorkSpace> FWorkSpace;
  TKELVOUnit* FUnit = nullptr;
  TKelvoUnitMarloAgent* FAttributes = nullptr;
};

// Parameters that say which unit this is, not how it is programmed.
bool NamesTheUnit(const std::string& Name) {
  static const std::set<std::string> names = {"UNITTYPE", "FIRMWAREVERSION", "UNITNAME", "UNITADDRESS",
                                              "SERIALNO", "PROJECT",         "PARTNAME", "CATALOGNUMBER"};
  return names.count(UpperCase(Name)) > 0;
}

std::vector<std::string> Words(const std::string& Text) {
  std::vector<std::string> words;
  std::istringstream in(Text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}
bool IsNumber(const std::string& W) {
  size_t i = W[0] == '-' ? 1 : 0;
  bool hex = false;
  if (W.compare(i, 2, "0x") == 0 || W.compare(i, 2, "0X") == 0) i += 2, hex = true;
  else if (W.compare(i, 1, "$") == 0) i += 1, hex = true;
  if (i >= W.size()) return false;
  for (; i < W.size(); ++i)
    if (!(hex ? std::isxdigit(static_cast<unsigned char>(W[i])) : std::isdigit(static_cast<unsigned char>(W[i]))))
      return false;
  return true;
}
long NumberOf(const std::string& W) {
  if (W.rfind("0x", 0) == 0 || W.rfind("0X", 0) == 0) return std::strtol(W.c_str() + 2, nullptr, 16);
  if (W.rfind("$", 0) == 0) return std::strtol(W.c_str() + 1, nullptr, 16);
  return std::strtol(W.c_str(), nullptr, 10);
}
// A number written as Like writes its numbers: "0x1F", "$1F" or "31".
std::string WrittenAs(const std::string& Like, long Value) {
  char text[32];
  if (Like.rfind("0x", 0) == 0 || Like.rfind("0X", 0) == 0)
    std::snprintf(text, sizeof text, "0x%02lX", Value);
  else if (Like.rfind("$", 0) == 0)
    std::snprintf(text, sizeof text, "$%02lX", Value);
  else
    std::snprintf(text, sizeof text, "%ld", Value);
  return text;
}

// The range of a parameter's numbers: the one its agent attribute states,
// else a byte, or a word where the template holds more.
std::pair<long, long> RangeOf(TQVAAttribute* Parameter, const std::vector<std::string>& Words) {
  if (Parameter->GetMin() < Parameter->GetMax()) return {Parameter->GetMin(), Parameter->GetMax()};
  if (Words.size() == 1 && NumberOf(Words[0]) > 255) return {0, 65535};
  return {0, 255};
}

// The values a parameter may be given, each of one kind (least, most,
// random, a flag held as 255, a list cut short), from the range its agent
// attribute states and the text the template holds; a number without a
// stated range is a byte, or a word where the template holds more.
std::vector<std::string> Candidates(TQVAAttribute* Parameter, const std::string& Base, std::mt19937& Random) {
  std::vector<std::string> out;
  if (dynamic_cast<TBooleanAttribute*>(Parameter)) return {"0", "1", "255"};
  const std::vector<std::string> words = Words(Base);
  if (words.empty() || !std::all_of(words.begin(), words.end(), IsNumber)) return out;
  const auto [least, most] = RangeOf(Parameter, words);
  auto list = [&](auto valueOf) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) text += (i ? " " : "") + WrittenAs(words[i], valueOf(i));
    return text;
  };
  std::uniform_int_distribution<long> any(least, most);
  out.push_back(list([&](size_t) { return least; }));
  out.push_back(list([&](size_t) { return most; }));
  out.push_back(list([&](size_t) { return any(Random); }));
  if (words.size() > 1) {
    std::string shorter;
    for (size_t i = 0; i < std::max<size_t>(1, words.size() / 2); ++i) shorter += (i ? " " : "") + words[i];
    out.push_back(shorter);
  }
  return out;
}

// A fixed seed of a type and set: the class name's letters and the set.
uint32_t Seed(const std::string& Name, int Set) {
  uint32_t h = 2166136261u;
  for (char c : Name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h ^ static_cast<uint32_t>(Set * 7919 + 17);
}

// Set number Set of a type: each parameter given one of its kinds in turn,
// the next kind where the agent refuses one; then parameters taken back,
// the last first, until the agent takes the whole set.
TUnitValues ValueSet(const TRegisteredType& T, const TUnitValues& Base, int Set) {
  TLoadCheck check(T);
  std::mt19937 random(Seed(T.Class->ClassName(), Set));
  TUnitValues values;
  {
    TLoadCheck::TProbe probe(check, Base);
    int index = 0;
    for (const auto& [name, value] : Base) {
      if (NamesTheUnit(name)) continue;
      TQVAAttribute* parameter = check.Parameter(name);
      if (!parameter) continue;
      const std::vector<std::string> kinds = Candidates(parameter, value, random);
      ++index;
      for (size_t k = 0; k < kinds.size(); ++k) {
        const std::string& candidate = kinds[(static_cast<size_t>(index + Set) + k) % kinds.size()];
        if (SameParameterValue(candidate, value)) continue;
        if (probe.Takes(name, candidate, value)) {
          values.emplace_back(name, candidate);
          break;
        }
      }
    }
  }
  while (!values.empty() && !check.Takes(Base, values)) values.pop_back();
  return values;
}

std::string Listed(const TUnitValues& Values) {
  std::string text;
  for (const auto& [name, value] : Values) text += "  " + name + "=" + value + "\n";
  return text;
}

// The unit of a case: a type with one value set, at its address on the
// template's network.
struct TRow {
  const TRegisteredType* Type = nullptr;
  int Set = 0, Address = 0;
  TUnitValues Values;
  std::string Name() const {
    return Type->Class->ClassName() + " (" + Type->Code + " " + Type->Firmware + "), set " + std::to_string(Set);
  }
};

// The row of a test case: its type and value set; none, said, where the
// set cannot be made.
std::optional<TRow> RowOfCase(int Case) {
  const std::vector<TRegisteredType>& types = RegisteredTypes();
  const size_t type = static_cast<size_t>(Case / ValueSets);
  const int set = Case % ValueSets;
  if (type >= types.size()) return std::nullopt;
  try {
    const TUnitValues base = ParametersOf(TemplateBlock(types[type].Template));
    return TRow{&types[type], set, FirstRowAddress + set, ValueSet(types[type], base, set)};
  } catch (const std::exception& e) {
    ADD_FAILURE() << types[type].Class->ClassName() << ", set " << set << ": " << e.what();
  }
  return std::nullopt;
}

std::string FixtureOfRows(const std::vector<TRow>& Rows);

// Where the type's agent keeps a checksum of the programming, each row's
// unit holds the one the agent computes over its record, as a unit whose
// programming is in step holds it; the records are read as the simulator
// makes them of the fixture.
void GiveChecksums(std::vector<TRow>& Rows) {
  marlosim::Server records;
  records.LoadFixtureText(FixtureOfRows(Rows));
  for (TRow& row : Rows) {
    TUnitValues record;
    for (const auto& [name, value] : ProgrammingHeld(records, row.Type->Template.Network, row.Address, true))
      record.emplace_back(name, value);
    TLoadCheck check(*row.Type);
    if (const auto checksum = check.Checksum(record)) {
      std::erase_if(row.Values, [&](const auto& v) { return SameText(v.first, checksum->first); });
      row.Values.push_back(*checksum);
    }
  }
}

// The sample installation with each row's unit: the template's lines made a
// unit of the type at the row's address, on the template's network, holding
// the row's values. A code the catalogue lacks gets the template's entry;
// each code's least firmware is the least its units have.
std::string FixtureOfRows(const std::vector<TRow>& Rows) {
  std::map<int, std::vector<std::string>> units;
  std::map<std::string, std::string> leastFirmware, templateEntry;
  for (const TRow& row : Rows) {
    const TRegisteredType& t = *row.Type;
    std::vector<std::string> block = TemplateBlock(t.Template);
    const std::string name = "ROW" + std::to_string(row.Address);
    std::string& head = block.front();
    head = std::regex_replace(head, std::regex("^unit [0-9]+"), "unit " + std::to_string(row.Address));
    head = std::regex_replace(head, std::regex(" type=[^ ]+"), " type=" + t.Code);
    head = std::regex_replace(head, std::regex(" fw=[^ ]+"), " fw=" + t.Firmware);
    head = std::regex_replace(head, std::regex(" serial=[^ ]+"), " serial=9" + std::to_string(row.Address) + "." +
                                                                     std::to_string(t.Template.Network));
    head = std::regex_replace(head, std::regex(" name=[^ ]+"), " name=" + name);
    head = std::regex_replace(head, std::regex(" tag=(\"[^\"]*\"|[^ ]+)"), " tag=" + name);
    for (std::string& line : block) {
      if (!StartsWith(line, "param ")) continue;
      const std::string param = line.substr(6, line.find('=') - 6);
      for (const auto& [n, v] : row.Values)
        if (n == param) line = "param " + n + "=" + v;
    }
    units[t.Template.Network].insert(units[t.Template.Network].end(), block.begin(), block.end());
    std::string& least = leastFirmware[t.Code];
    if (least.empty() || EarlierFirmware(t.Firmware, least)) least = t.Firmware;
    templateEntry[t.Code] = t.Template.Type;
  }
  const std::vector<std::string> sample = Lines(SampleText());
  std::map<std::string, std::string> entries;
  for (const std::string& line : sample)
    if (StartsWith(line, "catalogue ")) entries[line.substr(10, line.find(' ', 10) - 10)] = line;
  std::ostringstream out;
  for (const auto& [code, least] : leastFirmware)
    if (!entries.count(code) && entries.count(templateEntry[code]))
      out << std::regex_replace(std::regex_replace(entries[templateEntry[code]], std::regex("^catalogue [^ ]+"),
                                                   "catalogue " + code),
                                std::regex(" min=[^ ]+"), " min=" + least)
          << "\n";
  bool home = false;
  int network = 0;
  auto placeUnits = [&] {
    if (!home || !units.count(network)) return;
    for (const std::string& line : units[network]) out << line << "\n";
    units.erase(network);
  };
  for (std::string line : sample) {
    if (StartsWith(line, "project ") || StartsWith(line, "network ")) {
      placeUnits();
      if (StartsWith(line, "project ")) home = StartsWith(line, "project HOME");
      network = StartsWith(line, "network ") ? std::atoi(line.c_str() + 8) : 0;
    }
    if (StartsWith(line, "catalogue ")) {
      const std::string code = line.substr(10, line.find(' ', 10) - 10);
      if (leastFirmware.count(code) && EarlierFirmware(leastFirmware[code], Field(line, "min")))
        line = std::regex_replace(line, std::regex(" min=[^ ]+"), " min=" + leastFirmware[code]);
    }
    out << line << "\n";
  }
  placeUnits();
  return out.str();
}

// The server of a case: one address each.
std::string ServerOf(int Case) {
  return (Case < 200 ? "127.0.111." : "127.0.118.") + std::to_string(Case % 200 + 1);
}

class TRoundTripTest : public TUnchangedProgrammingTest {
protected:
  static bool OnlyToBeRead(const TRow& Row) {
    const auto state = OpensOnlyToBeRead().find(Row.Type->Class->ClassName());
    if (state == OpensOnlyToBeRead().end()) return false;
    return std::any_of(Row.Values.begin(), Row.Values.end(), [&](const auto& v) {
      return v.first == state->second.first && SameParameterValue(v.second, state->second.second);
    });
  }

  // The row's unit, opened by double click, left with OK unedited, its
  // records compared, and opened again.
  void CheckRow(const TRow& Row) {
    if (Network->GetNetworkNumber() != Row.Type->Template.Network) {
      TnmUnits* units = ClickUnitsNode(Row.Type->Template.Network);
      ASSERT_NE(units, nullptr);
      Network = units->GetNetwork();
    }
    TakeUnit(Network, Row.Address, Row.Values);
    if (HasFatalFailure()) return;

    // Opened: either the dialog, or the load's refusal of a value with its
    // format error; nothing written either way.
    ASSERT_TRUE(DoubleClickRow(FAddress));
    TfSkerryBaseGUI* form = nullptr;
    ASSERT_TRUE(WaitUntil(
        [&] {
          form = Dialog() ? Dialog()->BaseForm() : nullptr;
          return (form && form->isVisible()) || !UnitMessages().empty();
        },
        std::chrono::seconds(40)));
    EXPECT_EQ(WritingCommands(sim->ReceivedCommands()), std::vector<std::string>());
    if (!form || !form->isVisible()) {
      EXPECT_EQ(UnitMessages(), std::vector<int>({20042})) << dialogs.ErrorDialogs().back().MessageText;
      return;
    }
    // What a unit built from another type's template may be told: its
    // description contradicts its type.
    const std::vector<int> told = UnitMessages();
    const std::vector<TErrorDialogRequest> shown = dialogs.ErrorDialogs();
    const std::string className = Row.Type->Class->ClassName();
    const auto ownMessages = ToldOnOpening().find(className);
    for (size_t i = 0; i < told.size(); ++i)
      EXPECT_TRUE((Row.Type->Template.Class != Row.Type->Class && ContradictionsOfATemplate().count(told[i])) ||
                  (ownMessages != ToldOnOpening().end() && ownMessages->second.count(told[i])))
          << shown[shown.size() - told.size() + i].MessageText;
    if (!form->GetAdvanced() && form->btnAdvanced->isVisible()) QTest::mouseClick(form->btnAdvanced, Qt::LeftButton);
    if (Row.Set == ValueSets - 1) {
      EXPECT_EQ(WalkDialogPages(form, TShowPage::ByClick, [](QTabWidget*, QWidget*, const std::string&) {}),
                std::vector<std::string>());
    }
    EXPECT_EQ(WritingCommands(sim->ReceivedCommands()), std::vector<std::string>());
    const std::string programming = ProgrammingXML(Dialog());
    std::set<int> allowed = ByDescent(AllowedOnOK(), Row.Type->Class);
    const auto announced = ByDescent(AnnouncedOnOK(), Row.Type->Class);
    if (!announced.empty()) allowed.insert(2067);
    if (OnlyToBeRead(Row)) {
      EXPECT_FALSE(form->btnOk->isEnabled());
      QTest::mouseClick(form->btnCancel, Qt::LeftButton);
      EXPECT_TRUE(WaitUntil([&] { return Dialog() == nullptr; }, std::chrono::seconds(20)));
      EXPECT_EQ(WritingCommands(sim->ReceivedCommands()), std::vector<std::string>());
    } else {
      PressOKAndExpectNothingChanged(form, told, allowed, announced);
    }
    if (HasFatalFailure() || Dialog()) return;

    // Opened again, it shows the programming it showed.
    ASSERT_TRUE(DoubleClickRow(FAddress));
    ASSERT_TRUE(WaitUntil(
        [&] {
          form = Dialog() ? Dialog()->BaseForm() : nullptr;
          return form && form->isVisible();
        },
        std::chrono::seconds(40)));
    EXPECT_EQ(ProgrammingXML(Dialog()), programming);
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return Dialog() == nullptr; }, std::chrono::seconds(20)));
    std::vector<int> twice = told;
    twice.insert(twice.end(), told.begin(), told.end());
    EXPECT_EQ(UnitMessages(allowed), twice) << UnitMessageTexts();
  }
};

class EveryUnitTypeRoundTrip : public TRoundTripTest, public ::testing::WithParamInterface<int> {};
class RegisteredUnitTypeTable : public TRoundTripTest {};

// The applications and groups the units list reads with each unit: a unit
// whose record holds one the model cannot is left out of the list, and said.
bool ListedWithTheUnit(const std::string& Name) { return SameText(Name, "Application") || SameText(Name, "GroupAddress"); }

// A value just past the range of one of the type's numbers (the first of a
// list), written as the template writes it, which the agent refuses; none
// where the type has no such number.
std::optional<std::pair<std::string, std::string>> RefusedValue(const TRegisteredType& T) {
  const TUnitValues base = ParametersOf(TemplateBlock(T.Template));
  TLoadCheck check(T);
  TLoadCheck::TProbe probe(check, base);
  for (const auto& [name, value] : base) {
    TQVAAttribute* parameter = check.Parameter(name);
    const std::vector<std::string> words = Words(value);
    if (NamesTheUnit(name) || ListedWithTheUnit(name) || !parameter || dynamic_cast<TBooleanAttribute*>(parameter) || words.empty() ||
        !std::all_of(words.begin(), words.end(), IsNumber))
      continue;
    // The first number past the range, the rest of a list as it stands.
    std::string past = WrittenAs(words[0], RangeOf(parameter, words).second + 1);
    for (size_t i = 1; i < words.size(); ++i) past += " " + words[i];
    if (!probe.Takes(name, past, value)) return std::make_pair(name, past);
  }
  return std::nullopt;
}

}  // namespace

// Each row of the table is a class the program's own start-up registers;
// the table has a row for each, and each row a template and a firmware.
TEST_F(RegisteredUnitTypeTable, HasARowForEveryRegisteredUnitType) {
  const std::vector<TRegisteredType>& types = RegisteredTypes();
  std::string listed;
  for (const TRegisteredType& t : types)
    listed += t.Class->ClassName() + " (" + t.Code + " " + t.Firmware + ", from " + t.Template.Type + " at " +
              std::to_string(t.Template.Network) + "/" + std::to_string(t.Template.Address) + ")\n";
  EXPECT_EQ(static_cast<int>(types.size()), RegisteredTypeRows) << listed;
  for (const TRegisteredType& t : types) {
    EXPECT_FALSE(t.Firmware.empty()) << t.Class->ClassName();
    EXPECT_NE(t.Template.Class, nullptr) << t.Class->ClassName();
  }
}

TEST_P(EveryUnitTypeRoundTrip, AnUneditedOKGivesBackEveryValueAsRead) {
  const std::optional<TRow> made = RowOfCase(GetParam());
  ASSERT_TRUE(made.has_value());
  std::vector<TRow> rows = {*made};
  GiveChecksums(rows);
  const TRow& row = rows.front();
  OpenFixture(ServerOf(GetParam()), FixtureOfRows(rows), row.Type->Template.Network, row.Address, row.Values);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Messages(), std::vector<int>()) << UnitMessageTexts();
  SCOPED_TRACE(row.Name() + ":\n" + Listed(row.Values));
  CheckRow(row);
}

INSTANTIATE_TEST_SUITE_P(RegisteredUnitTypes, EveryUnitTypeRoundTrip, ::testing::Range(0, Cases),
                         [](const auto& Info) {
                           return "Type" + std::to_string(Info.param / ValueSets) + "Set" +
                                  std::to_string(Info.param % ValueSets);
                         });

// A wireless input unit whose remote identity names a remote the project
// lacks holds the remote in memory as it opens: the dialog opens, nothing is
// written, and the list still shows the network's four rows, the remote
// not among them.
TEST_F(RegisteredUnitTypeTable, AUnitNamingARemoteTheProjectLacksOpensWithoutListingOrStoringIt) {
  const std::vector<TRegisteredType>& types = RegisteredTypes();
  const auto two = std::find_if(types.begin(), types.end(), [](const auto& t) { return t.Code == "AQB2D1"; });
  ASSERT_NE(two, types.end());
  const TUnitValues values = {{"Remote1Identity", "1 2 3 4"}};
  OpenFixture("127.0.111.250", FixtureOfRows({TRow{&*two, 0, FirstRowAddress, values}}), two->Template.Network,
              FirstRowAddress, values);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(DoubleClickRow(FAddress));
  TfSkerryBaseGUI* form = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    form = Dialog() ? Dialog()->BaseForm() : nullptr;
    return form && form->isVisible();
  }));
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return Dialog() == nullptr; }));
  EXPECT_EQ(WritingCommands(sim->ReceivedCommands()), std::vector<std::string>());
  EXPECT_NE(UnitRow(List(), FAddress), nullptr);
  EXPECT_EQ(List()->topLevelItemCount(), 4);
}

// A unit holding a value its agent refuses, of four types the table passes
// built from different sample units: opened by double click, the load fails with its format error and
// nothing is written; the next unit opens as before.
TEST_F(RegisteredUnitTypeTable, AValueItsAgentRefusesFailsTheOpeningWithTheFormatErrorAndWritesNothing) {
  std::vector<TRow> rows;
  int address = FirstRowAddress;
  std::set<std::string> templates;
  for (const TRegisteredType& type : RegisteredTypes()) {
    if (rows.size() == 4) break;
    if (templates.count(type.Template.Type)) continue;
    if (const auto refused = RefusedValue(type)) {
      templates.insert(type.Template.Type);
      rows.push_back(TRow{&type, 0, address++, {*refused}});
    }
  }
  ASSERT_EQ(rows.size(), 4u);
  // The rows stand on several networks; each opens from its own.
  std::stable_sort(rows.begin(), rows.end(), [](const TRow& A, const TRow& B) {
    return A.Type->Template.Network < B.Type->Template.Network;
  });
  OpenFixture("127.0.111.251", FixtureOfRows(rows), rows.front().Type->Template.Network, rows.front().Address,
              rows.front().Values);
  ASSERT_FALSE(HasFatalFailure());
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name() + ":\n" + Listed(row.Values));
    CheckRow(row);
    EXPECT_EQ(UnitMessages(), std::vector<int>({20042})) << UnitMessageTexts();
    EXPECT_EQ(Dialog(), nullptr);
  }
}
