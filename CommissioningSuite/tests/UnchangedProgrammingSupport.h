// Whether a save gave back the programming it read: the sample site with
// one of its units given other values, the unit's parameters as the
// simulator holds them on the bus and in the database, those a save changed
// (numbers compared as numbers: "0x1F", "$1F" and "31" alike), the commands
// that would have written anything, and a dialog test that opens the unit
// by double click, shows every page and presses OK with no edit.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MarloSim.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_TddKelvoUnit.h"
#include "UnitDialogPageWalk.h"
#include "UnitDialogTestSupport.h"

using TUnitValues = std::vector<std::pair<std::string, std::string>>;

// The fixture Text with the unit at Address of network Network holding
// Values: a parameter it has takes the new value, any other is added.
inline std::string FixtureTextWithUnitValues(const std::string& Text, int Network, int Address,
                                             const TUnitValues& Values) {
  std::istringstream file(Text);
  std::ostringstream out;
  std::vector<bool> placed(Values.size(), false);
  bool inNetwork = false, inUnit = false;
  auto placeRest = [&] {
    for (size_t i = 0; i < Values.size(); ++i)
      if (!placed[i]) out << "param " << Values[i].first << "=" << Values[i].second << "\n";
    placed.assign(Values.size(), true);
  };
  for (std::string line; std::getline(file, line);) {
    const bool param = line.rfind("param ", 0) == 0;
    if (inUnit && !param && line.rfind("live", 0) != 0 && line.rfind("raw ", 0) != 0) {
      placeRest();
      inUnit = false;
    }
    if (line.rfind("network ", 0) == 0) inNetwork = std::atoi(line.c_str() + 8) == Network;
    if (line.rfind("project ", 0) == 0) inNetwork = false;
    if (inNetwork && line.rfind("unit ", 0) == 0 && std::atoi(line.c_str() + 5) == Address) inUnit = true;
    if (inUnit && param) {
      const std::string name = line.substr(6, line.find('=') - 6);
      const auto given = std::find_if(Values.begin(), Values.end(), [&](const auto& v) { return v.first == name; });
      if (given != Values.end()) {
        placed[static_cast<size_t>(given - Values.begin())] = true;
        line = "param " + name + "=" + given->second;
      }
    }
    out << line << "\n";
  }
  if (inUnit) placeRest();
  return out.str();
}

// The fixture at Path with the unit's Values, as FixtureTextWithUnitValues.
inline std::string FixtureWithUnitValues(const std::string& Path, int Network, int Address, const TUnitValues& Values) {
  std::ifstream file(Path);
  std::stringstream text;
  text << file.rdbuf();
  return FixtureTextWithUnitValues(text.str(), Network, Address, Values);
}

// The unit's programming parameters on the bus, or in its database record.
inline std::map<std::string, std::string> ProgrammingHeld(marlosim::Server& Sim, int Network, int Address,
                                                          bool Database) {
  std::map<std::string, std::string> values;
  const std::string oid = Sim.Oid("//HOME/" + std::to_string(Network) + "/p/" + std::to_string(Address));
  Sim.WithState([&](marlosim::Installation& I) {
    const marlosim::ValueList* params = nullptr;
    if (Database) {
      if (const marlosim::DbRecord* record = I.Record(oid)) params = &record->Params;
    } else {
      params = &I.FindProject("HOME")->Networks.at(Network).Units.at(Address).Params;
    }
    if (params)
      for (const marlosim::NameValue& v : params->Items) values[v.Name] = v.Value;
  });
  return values;
}

// Each parameter whose value After does not hold as Before did, one a line:
// "Name: "before" -> "after"".
inline std::string ProgrammingChanged(const std::map<std::string, std::string>& Before,
                                      const std::map<std::string, std::string>& After) {
  std::string changed;
  for (const auto& [name, value] : Before) {
    const auto found = After.find(name);
    if (found == After.end() || !SameParameterValue(value, found->second))
      changed += name + ": \"" + value + "\" -> \"" + (found == After.end() ? "(gone)" : found->second) + "\"\n";
  }
  return changed;
}

// The commands among Commands that write to the bus or the project database.
inline std::vector<std::string> WritingCommands(const std::vector<std::string>& Commands) {
  std::vector<std::string> writes;
  for (const std::string& c : Commands) {
    std::string lower = c;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    for (const char* verb : {"pp set ", "pp save", "pp set_raw_data", "dbset ", "dbadd ", "dbdelete ", "dbcopy ",
                             "dbsave", "set ", "project save"})
      if (lower.rfind(verb, 0) == 0) {
        writes.push_back(c);
        break;
      }
  }
  return writes;
}

// The unit's programming as its XML holds it, the unit's dialog open; the
// identifiers the program gives objects it makes for a session left out.
inline std::string ProgrammingXML(TddKelvoUnit* Director) {
  if (!Director) return std::string();
  const std::string xml = Director->GetKelvoUnit()->SaveToXMLString();
  const size_t from = xml.find("<PP>"), to = xml.rfind("</PP>");
  const std::string programming =
      from == std::string::npos || to == std::string::npos ? xml : xml.substr(from, to - from);
  return std::regex_replace(programming, std::regex("BLANK[0-9]+"), "BLANK");
}

// A value set's name as a test's name: its letters and digits.
inline std::string AsTestName(const std::string& Name) {
  std::string name;
  for (char c : Name)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
}

class TUnchangedProgrammingTest : public TUnitDialogTest {
protected:
  // The sample site on Server, the unit at UnitAddress of network
  // NetworkNumber holding Values, its network's units listed; what the unit
  // and its record then hold.
  void OpenSample(const std::string& Server, int NetworkNumber, int UnitAddress, const TUnitValues& Values) {
    OpenFixture(Server, FixtureWithUnitValues(SampleFixturePath(), NetworkNumber, UnitAddress, Values), NetworkNumber,
                UnitAddress, Values);
  }
  // The same on the installation of FixtureText, which holds the Values.
  void OpenFixture(const std::string& Server, const std::string& FixtureText, int NetworkNumber, int UnitAddress,
                   const TUnitValues& Values) {
    TnmUnits* units = OpenUnitsNode(Server, FixtureText, "Network (" + std::to_string(NetworkNumber) + ")");
    ASSERT_NE(units, nullptr);
    TakeUnit(units->GetNetwork(), UnitAddress, Values);
    FMessagesBefore = 0;
    FBoxesBefore = 0;
  }
  // The unit at UnitAddress of the listed Network, which holds the Values,
  // as the unit the checks ask about: what it and its record hold now; the
  // messages and commands from here on are its own.
  void TakeUnit(TKelvoNetwork* Listed, int UnitAddress, const TUnitValues& Values) {
    Network = Listed;
    FNetwork = Network->GetNetworkNumber();
    FAddress = UnitAddress;
    FDatabase = ProgrammingHeld(*sim, FNetwork, FAddress, true);
    FBus = ProgrammingHeld(*sim, FNetwork, FAddress, false);
    FMessagesBefore = Messages().size();
    FBoxesBefore = dialogs.MessageBoxes().size();
    sim->ClearReceivedLines();
    for (const auto& [name, value] : Values) ASSERT_EQ(FBus.at(name), value) << name;
  }
  // The messages shown since the unit was taken (since the site opened for
  // the first unit), but for those in Besides.
  std::vector<int> UnitMessages(const std::set<int>& Besides = {}) {
    const std::vector<int> all = Messages();
    std::vector<int> own(all.begin() + static_cast<long>(std::min(FMessagesBefore, all.size())), all.end());
    std::erase_if(own, [&](int Number) { return Besides.count(Number) > 0; });
    return own;
  }
  // What the messages since the unit was taken said, a line each.
  std::string UnitMessageTexts() {
    const std::vector<TErrorDialogRequest> all = dialogs.ErrorDialogs();
    std::string texts;
    for (size_t i = std::min(FMessagesBefore, all.size()); i < all.size(); ++i)
      texts += std::to_string(all[i].Number) + ": " + all[i].MessageText + "\n";
    // A save's report of a side that failed comes as a plain box.
    const std::vector<TMessageBoxRequest> boxes = dialogs.MessageBoxes();
    for (size_t i = std::min(FBoxesBefore, boxes.size()); i < boxes.size(); ++i)
      texts += "box: " + boxes[i].Text + "\n";
    return texts;
  }
  TddKelvoUnit* Dialog() {
    return dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(FAddress)));
  }
  // The unit's dialog, its row double-clicked, in advanced mode with every
  // page shown as a user clicks its tab; nothing written meanwhile.
  TfSkerryBaseGUI* OpenAndShowEveryPage(const TPageVisit& Visit = [](QTabWidget*, QWidget*, const std::string&) {}) {
    return OpenByDoubleClick(true, Visit);
  }
  // The unit's dialog, its row double-clicked, in advanced mode; every page
  // shown as a user clicks its tab when ShowPages; nothing written meanwhile.
  TfSkerryBaseGUI* OpenByDoubleClick(bool ShowPages,
                                     const TPageVisit& Visit = [](QTabWidget*, QWidget*, const std::string&) {}) {
    if (!DoubleClickRow(FAddress)) return nullptr;
    TfSkerryBaseGUI* form = nullptr;
    WaitUntil([&] {
      form = Dialog() ? Dialog()->BaseForm() : nullptr;
      return form && form->isVisible();
    });
    if (!form) return nullptr;
    if (!form->GetAdvanced() && form->btnAdvanced->isVisible()) QTest::mouseClick(form->btnAdvanced, Qt::LeftButton);
    if (ShowPages) {
      EXPECT_EQ(WalkDialogPages(form, TShowPage::ByClick, Visit), std::vector<std::string>());
    }
    EXPECT_EQ(WritingCommands(sim->ReceivedCommands()), std::vector<std::string>());
    return form;
  }
  // OK with no edit: the unit is saved, no message but the Expected ones
  // shown since the site opened, and the unit and its record hold what
  // they held.
  // Notes in Allowed (such as those shown before the save) may come or not.
  // A parameter named in Announced may change only where a message shown
  // holds the text it is mapped to: the note that says the save changes it.
  void PressOKAndExpectNothingChanged(TfSkerryBaseGUI* Form, const std::vector<int>& Expected = {},
                                      const std::set<int>& Allowed = {},
                                      const std::map<std::string, std::string>& Announced = {}) {
    PressOK(Form);
    EXPECT_TRUE(WaitUntil([&] { return Dialog() == nullptr; })) << UnitMessageTexts();
    EXPECT_NE(IndexOf(sim->ReceivedCommands(), "^pp save "), -1);
    EXPECT_EQ(UnitMessages(Allowed), Expected) << UnitMessageTexts();
    const std::string told = UnitMessageTexts();
    auto unannounced = [&](const std::string& Changed) {
      std::istringstream lines(Changed);
      std::string left;
      for (std::string line; std::getline(lines, line);) {
        const auto note = Announced.find(line.substr(0, line.find(':')));
        if (note == Announced.end() || told.find(note->second) == std::string::npos) left += line + "\n";
      }
      return left;
    };
    EXPECT_EQ(unannounced(ProgrammingChanged(FDatabase, ProgrammingHeld(*sim, FNetwork, FAddress, true))), "");
    EXPECT_EQ(unannounced(ProgrammingChanged(FBus, ProgrammingHeld(*sim, FNetwork, FAddress, false))), "");
  }

  int FNetwork = 0, FAddress = 0;

private:
  std::map<std::string, std::string> FDatabase, FBus;
  size_t FMessagesBefore = 0, FBoxesBefore = 0;
};
