/*
 * Builds fixture text for many units by copying parameter sets out of one sample fixture. The
 * sample is parsed on first use and then kept for the life of the process; a missing file or unit
 * type raises an exception from the call that needed it. UnitsText and Parameters both pick a type
 * by the unit's place, not its address, so text and counts agree for the same index.
 */
#include "BenchUnits.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace BenchUnits {

namespace {

// The mix of a network: mostly key input units and dimmers, the other
// families among them. Every type here carries 30 to 160 parameters.
const char* const Mix[] = {"PADM4", "SWTDN12", "PADM8", "SWTDN12", "PADL5",
                           "PADM4", "DETPILL", "CUECT5", "AQM4D1", "DETPIRSS"};

struct TUnitType {
  std::string Firmware, Catalog, Body;
  int Parameters = 0;
};

struct TSample {
  std::string Catalogue;
  std::map<std::string, TUnitType> Types;
};

// Gives the value after a key, or an empty string when the key is absent. The leading space keeps
// "type" from matching inside "itype". In "unit 40 type=GENIM8 fw=2.1" the match is at 7, so the
// value starts at 7 + 4 + 2 = 13 and stops before the space at 19. A quoted value is cut at its
// first space.
std::string Word(const std::string& Line, const std::string& Key) {
  const size_t at = Line.find(" " + Key + "=");
  if (at == std::string::npos) return {};
  const size_t start = at + Key.size() + 2;
  return Line.substr(start, Line.find(' ', start) - start);
}

bool Starts(const std::string& Line, const char* Prefix) { return Line.rfind(Prefix, 0) == 0; }

const TSample& Sample() {
  static const TSample sample = [] {
    std::ifstream in(KELVO_SAMPLE_FIXTURE);
    if (!in) throw std::runtime_error(std::string("cannot read ") + KELVO_SAMPLE_FIXTURE);
    TSample s;
    TUnitType* current = nullptr;
    for (std::string line; std::getline(in, line);) {
      if (Starts(line, "catalogue ") || Starts(line, "specparam ")) {
        s.Catalogue += line + "\n";
        continue;
      }
      const bool value = Starts(line, "param ") || Starts(line, "live ") || Starts(line, "dbparam ") ||
                         Starts(line, "liveparam ") || Starts(line, "raw ");
      if (current && value) {
        current->Body += line + "\n";
        // Live and raw lines go into the text but do not count as parameters.
        current->Parameters += Starts(line, "live ") || Starts(line, "raw ") ? 0 : 1;
        continue;
      }
      // Any other line ends the unit. The value lines of a repeated type then find no current unit
      // and are dropped.
      current = nullptr;
      if (!Starts(line, "unit ")) continue;
      // The first unit of a type is the one that holds its whole set.
      const std::string type = Word(line, "type");
      if (s.Types.count(type)) continue;
      // The pointer stays valid while more types are added, because std::map does not move its
      // elements.
      current = &s.Types[type];
      current->Firmware = Word(line, "fw");
      current->Catalog = Word(line, "catalog");
    }
    // Checked once here, so that later lookups with at() find every type TypeAt can give.
    for (const char* type : Mix)
      if (!s.Types.count(type)) throw std::runtime_error(std::string("the sample has no unit of type ") + type);
    return s;
  }();
  return sample;
}

// Wraps round the ten entries: place 13 gives entry 3, SWTDN12.
const char* TypeAt(int Index) { return Mix[static_cast<size_t>(Index) % (sizeof Mix / sizeof *Mix)]; }

}  // namespace

std::string CatalogueText() { return Sample().Catalogue; }

std::string ApplicationsText() {
  return "application 56 tag=Lighting\n"
         "group 1 tag=\"Kitchen\" text=Kitchen level=0\n"
         "group 2 tag=\"Lounge\" text=Lounge level=128\n"
         "group 3 tag=\"Hall\" level=255\n"
         "group 255 tag=\"<Unused>\"\n"
         "application 202 tag=\"Trigger Control\"\n"
         "group 5 tag=\"Scenes\"\n"
         "level 1 tag=\"Evening\" value=1\n"
         "group 255 tag=\"<Unused>\"\n"
         "application 203 tag=\"Enable Control\"\n"
         "group 1 tag=\"Night mode\"\n"
         "group 255 tag=\"<Unused>\"\n"
         "application 255 tag=\"<Unused>\"\n"
         "group 255 tag=\"<Unused>\"\n";
}

std::string UnitsText(int First, int Count) {
  const TSample& sample = Sample();
  std::string text;
  for (int i = 0; i < Count; ++i) {
    const std::string type = TypeAt(i);
    const TUnitType& t = sample.Types.at(type);
    const std::string a = std::to_string(First + i);
    text += "unit " + a + " type=" + type + " fw=" + t.Firmware + " serial=" + a + "." + a + " name=U" + a;
    if (!t.Catalog.empty()) text += " catalog=" + t.Catalog;
    text += "\n" + t.Body;
  }
  return text;
}

int Parameters(int Index) {
  // Beside its set every unit holds its type, firmware, name, address and
  // serial number as parameters.
  constexpr int Own = 5;
  return Sample().Types.at(TypeAt(Index)).Parameters + Own;
}

double MeanParameters(int Count) {
  // Keeps the division below from dividing by zero.
  if (Count <= 0) return 0;
  double sum = 0;
  for (int i = 0; i < Count; ++i) sum += Parameters(i);
  return sum / Count;
}

}  // namespace BenchUnits
