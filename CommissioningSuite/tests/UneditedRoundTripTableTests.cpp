// Every unit type the program registers, one a model class, opened from the
// units list with a double click against the simulator and left with OK and
// no edit, its programming given values its own agent accepts: the least and
// the most of each number, random numbers of fixed seeds (codes the
// program's tables do not know among them), flags held as 255 and lists cut
// short. The load either refuses a set with its format error, writing
// nothing, or the unit and its database record keep every value as read,
// nothing is written before OK, and the unit opens again with the same
// programming; one set of each type has every page walked before OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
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
// The value sets each type is opened with; the second walks every page.
constexpr int ValueSets = 2;

// Rows that still fail only because of faults in the output units' and the
// wireless gateway's own handling of their values, by model class, and why;
// each is switched on once that work lands.
const std::map<std::string, std::string>& AwaitingOutputAndGatewayWork() {
  static const std::map<std::string, std::string> rows = {};
  return rows;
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

std::string SampleText() {
  std::ifstream file(SampleFixturePath());
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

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
  std::istringstream text(SampleText());
  bool home = false;
  int network = 0;
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("project ", 0) == 0) home = line.rfind("project HOME", 0) == 0;
    if (line.rfind("network ", 0) == 0) network = line.find("interface=running") != std::string::npos ? std::atoi(line.c_str() + 8) : 0;
    if (!home || network == 0 || line.rfind("unit ", 0) != 0) continue;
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

// Each model class the program's own registrations name, in the order of
// their names, with the sample unit nearest of kin.
std::vector<TRegisteredType> RegisteredTypes() {
  const std::vector<TSampleUnit> samples = SampleUnits();
  std::map<std::string, TRegisteredType> byName;
  TUnitTypeFactory& factory = UnitTypeFactory();
  for (int i = 0; i < factory.GetCount(); ++i) {
    TUnitTypeRegistration* r = factory.GetItem(i);
    if (byName.count(r->UnitClass->ClassName())) continue;
    TRegisteredType t{r->UnitClass, r->UnitType, std::string(), TSampleUnit()};
    int best = -1;
    for (const TSampleUnit& s : samples) {
      const int kin = s.Class == r->UnitClass ? 1000 : Kinship(s.Class, r->UnitClass);
      if (kin > best) best = kin, t.Template = s;
    }
    // The template's own firmware where this class is made for it, else the
    // least its registration takes.
    for (const std::string& fw : {t.Template.Firmware, r->MinFirmware, std::string("1.0"), r->MaxFirmware})
      if (t.Firmware.empty() && ClassOf(t.Code, fw) == r->UnitClass) t.Firmware = fw;
    if (t.Template.Class == r->UnitClass) t.Code = t.Template.Type;
    byName[r->UnitClass->ClassName()] = t;
  }
  std::vector<TRegisteredType> types;
  for (auto& [name, t] : byName) types.push_back(t);
  return types;
}

// The sample installation cut down to what one unit needs: everything but
// the projects, project HOME with the template's network, its applications
// and groups, and the template unit made a unit of the type. The type gets
// a catalogue entry of its own when the catalogue lacks it, the template's.
std::string FixtureOfOneUnit(const TRegisteredType& T) {
  static const std::set<std::string> ofUnit = {"param", "dbparam", "liveparam", "live", "raw"};
  static const std::set<std::string> ofNetwork = {"language", "application", "group", "level"};
  std::istringstream text(SampleText());
  std::ostringstream out;
  bool home = false, network = false, unit = false, catalogued = false;
  std::string templateEntry;
  for (std::string line; std::getline(text, line);) {
    const std::string word = line.substr(0, line.find(' '));
    if (word == "catalogue") {
      const std::string code = line.substr(10, line.find(' ', 10) - 10);
      if (code == T.Template.Type) templateEntry = line;
      // The type's least firmware is the one the unit has.
      if (code == T.Code) {
        catalogued = true;
        line = std::regex_replace(line, std::regex(" min=[^ ]+"), " min=" + T.Firmware);
      }
    }
    if (word == "project") {
      home = line.rfind("project HOME", 0) == 0;
      network = unit = false;
      if (home) out << line << "\n";
    } else if (word == "network") {
      network = home && std::atoi(line.c_str() + 8) == T.Template.Network;
      unit = false;
      if (network) out << line << "\n";
    } else if (ofNetwork.count(word)) {
      unit = false;
      if (network) out << line << "\n";
    } else if (word == "unit") {
      unit = network && std::atoi(line.c_str() + 5) == T.Template.Address;
      line = std::regex_replace(line, std::regex(" type=[^ ]+"), " type=" + T.Code);
      if (unit) out << std::regex_replace(line, std::regex(" fw=[^ ]+"), " fw=" + T.Firmware) << "\n";
    } else if (ofUnit.count(word)) {
      if (unit) out << line << "\n";
    } else {
      out << line << "\n";
    }
  }
  std::string fixture = out.str();
  if (!catalogued && !templateEntry.empty()) {
    std::string entry = std::regex_replace(templateEntry, std::regex("^catalogue [^ ]+"), "catalogue " + T.Code);
    entry = std::regex_replace(entry, std::regex(" min=[^ ]+"), " min=" + T.Firmware);
    fixture = entry + "\n" + fixture;
  }
  return fixture;
}

// The parameters the unit at Address of network Network holds in Fixture.
TUnitValues ParametersOf(const std::string& Fixture, int Network, int Address) {
  TUnitValues values;
  std::istringstream text(Fixture);
  bool network = false, unit = false;
  for (std::string line; std::getline(text, line);) {
    if (line.rfind("network ", 0) == 0) network = std::atoi(line.c_str() + 8) == Network;
    if (line.rfind("unit ", 0) == 0) unit = network && std::atoi(line.c_str() + 5) == Address;
    if (unit && line.rfind("param ", 0) == 0) {
      const size_t eq = line.find('=');
      values.emplace_back(line.substr(6, eq - 6), line.substr(eq + 1));
    }
  }
  return values;
}

// The load's own check of the values a unit's agent reads, without a
// server: a unit of the type in a workspace of its own takes the template's
// parameters and the values of a set, and the agent checks them as a load
// does before it changes anything.
class TLoadCheck {
public:
  explicit TLoadCheck(const TRegisteredType& T) : FWorkSpace(std::make_unique<TMarloWorkSpace>()) {
    FWorkSpace->AgentFactory = &MarloAgentFactory();
    auto* installation = dynamic_cast<TKelvoInstallation*>(FWorkSpace->Installation);
    TProject* project = installation->Projects->Add();
    project->TagName->SetAsString("HOME");
    TKelvoNetwork* network = project->Networks->Add(T.Template.Network);
    UnitTypeFactory().SetWorkSpace(FWorkSpace.get());
    FUnit = UnitTypeFactory().GetUnit(T.Code, T.Firmware);
    UnitTypeFactory().SetWorkSpace(nullptr);
    network->Units->Append(FUnit);
    FUnit->SetUnitType(T.Code);
    FAttributes = Agent();
  }
  ~TLoadCheck() {
    if (FAttributes) FAttributes->Free();
    FUnit = nullptr;
    FWorkSpace.reset();
  }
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
    bool taken = true;
    try {
      for (const auto& [name, value] : Base) agent->SetParameter(name, value);
      for (const auto& [name, value] : Values) agent->SetParameter(name, value);
      agent->RaiseParameterFormatError();
      agent->CheckServerValues();
    } catch (const EMarloUnitParameterFormatError&) {
      taken = false;
    } catch (const std::exception&) {
      // Any other failure of the check is a set the load would not take.
      taken = false;
    }
    agent->Free();
    return taken;
  }

private:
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

// The values a parameter may be given, each of one kind (least, most,
// random, a flag held as 255, a list cut short), from its agent attribute
// and the text the template holds.
std::vector<std::string> Candidates(TQVAAttribute* Parameter, const std::string& Base, std::mt19937& Random) {
  std::vector<std::string> out;
  if (dynamic_cast<TBooleanAttribute*>(Parameter)) return {"0", "1", "255"};
  const std::vector<std::string> words = Words(Base);
  if (words.empty() || !std::all_of(words.begin(), words.end(), IsNumber)) return out;
  long least = 0, most = 255;
  if (auto* number = dynamic_cast<TIntegerAttribute*>(Parameter); number && number->GetMin() < number->GetMax())
    least = number->GetMin(), most = number->GetMax();
  else if (words.size() == 1 && NumberOf(words[0]) > 255)
    most = 65535;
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
      if (check.Takes(Base, {{name, candidate}})) {
        values.emplace_back(name, candidate);
        break;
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

class UneditedRoundTripTable : public TUnchangedProgrammingTest,
                               public ::testing::WithParamInterface<std::tuple<int, int>> {};
class RegisteredUnitTypeTable : public TUnchangedProgrammingTest {};

}  // namespace

// Each row of the table is a class the program's own start-up registers;
// the table has a row for each.
TEST_F(RegisteredUnitTypeTable, HasARowForEveryRegisteredUnitType) {
  const std::vector<TRegisteredType> types = RegisteredTypes();
  std::string listed;
  for (const TRegisteredType& t : types)
    listed += t.Class->ClassName() + " (" + t.Code + " " + t.Firmware + ", from " + t.Template.Type + " at " +
              std::to_string(t.Template.Network) + "/" + std::to_string(t.Template.Address) + ")\n";
  EXPECT_EQ(static_cast<int>(types.size()), RegisteredTypeRows) << listed;
  for (const TRegisteredType& t : types) {
    EXPECT_FALSE(t.Firmware.empty()) << t.Class->ClassName();
    EXPECT_NE(t.Template.Class, nullptr) << t.Class->ClassName();
  }
  for (const auto& [name, why] : AwaitingOutputAndGatewayWork())
    EXPECT_TRUE(std::any_of(types.begin(), types.end(), [&](const auto& t) { return t.Class->ClassName() == name; }))
        << name;
}

TEST_P(UneditedRoundTripTable, AnUneditedOKGivesBackEveryValueAsRead) {
  const auto [row, set] = GetParam();
  const std::vector<TRegisteredType> types = RegisteredTypes();
  ASSERT_LT(row, static_cast<int>(types.size())) << "more rows than registered unit types";
  const TRegisteredType& type = types[static_cast<size_t>(row)];
  const std::string name = type.Class->ClassName();
  if (const auto waiting = AwaitingOutputAndGatewayWork().find(name); waiting != AwaitingOutputAndGatewayWork().end())
    GTEST_SKIP() << name << ": " << waiting->second;
  const int index = row * ValueSets + set;
  const std::string server =
      index < 254 ? "127.0.111." + std::to_string(index + 1) : "127.0.112." + std::to_string(index - 253);

  const std::string fixture = FixtureOfOneUnit(type);
  const TUnitValues values =
      ValueSet(type, ParametersOf(fixture, type.Template.Network, type.Template.Address), set);
  SCOPED_TRACE(name + " (" + type.Code + " " + type.Firmware + "), set " + std::to_string(set) + ":\n" +
               Listed(values));
  OpenFixture(server, FixtureTextWithUnitValues(fixture, type.Template.Network, type.Template.Address, values),
              type.Template.Network, type.Template.Address, values);
  if (HasFatalFailure()) return;

  // Opened: either the dialog, or the load's refusal of a value with its
  // format error; nothing written either way.
  ASSERT_TRUE(DoubleClickRow(FAddress));
  TfSkerryBaseGUI* form = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        form = Dialog() ? Dialog()->BaseForm() : nullptr;
        return (form && form->isVisible()) || !Messages().empty();
      },
      std::chrono::seconds(40)));
  EXPECT_EQ(WritingCommands(sim->ReceivedCommands()), std::vector<std::string>());
  if (!form || !form->isVisible()) {
    EXPECT_EQ(Messages(), std::vector<int>({20042}));
    return;
  }
  if (!form->GetAdvanced() && form->btnAdvanced->isVisible()) QTest::mouseClick(form->btnAdvanced, Qt::LeftButton);
  if (set % 2 == 1) {
    EXPECT_EQ(WalkDialogPages(form, TShowPage::ByClick, [](QTabWidget*, QWidget*, const std::string&) {}),
              std::vector<std::string>());
  }
  EXPECT_EQ(WritingCommands(sim->ReceivedCommands()), std::vector<std::string>());
  const std::string programming = ProgrammingXML(Dialog());
  PressOKAndExpectNothingChanged(form);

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
  EXPECT_EQ(Messages(), std::vector<int>());
}

INSTANTIATE_TEST_SUITE_P(RegisteredUnitTypes, UneditedRoundTripTable,
                         ::testing::Combine(::testing::Range(0, RegisteredTypeRows), ::testing::Range(0, ValueSets)),
                         [](const auto& Info) {
                           return "Type" + std::to_string(std::get<0>(Info.param)) + "Set" +
                                  std::to_string(std::get<1>(Info.param));
                         });
