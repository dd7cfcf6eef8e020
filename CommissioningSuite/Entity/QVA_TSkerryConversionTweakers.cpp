/*
 * Rewrites the parameters of a newly converted unit where the old and the new model lay out the
 * same setting differently. Each TweakParameters looks parameters up by name, then reorders a
 * number list, moves a text to another parameter, sets a fixed value or takes the parameter out of
 * programming. RegisterSkerryConversionTweakers ties the classes to their pairs of old and new
 * unit type, and the constant at the end runs it during static initialisation. The tweakers hold
 * no state, so their effects land in the TAttributeManager they are given.
 */
#include "QVA_TSkerryConversionTweakers.h"

#include <initializer_list>
#include <vector>

#include "QVA_FlashAttribute.h"
#include "QVA_Maths.h"
#include "QVA_TKelvoUnitConvertion.h"

namespace {

constexpr int32_t Unused = 255;

// The list's numbers; a token that is no number reads as 0.
TIntegerArray ReadList(TQVAAttribute* Parameter) {
  TIntegerArray list;
  StrToIntArray(Parameter->GetAsString(), " ", list);
  return list;
}

int32_t EntryAt(const TIntegerArray& List, size_t Position) {
  return Position < List.size() ? List[Position] : Unused;
}

// The list's entries at Positions, in that order; -1 stands for an unused
// entry of the new layout.
void Rearrange(TAttributeManager* Parameters, const char* Name, std::initializer_list<int> Positions) {
  TQVAAttribute* parameter = Parameters->AttributeByName(Name);
  if (!parameter) return;
  // The whole list is read before the text is set, because an old entry may land at any new
  // position. The result has exactly as many entries as Positions, so entries not named there are
  // dropped: {1, 0} turns "5 6 7" into "6 5", and "5" alone into "255 5".
  const TIntegerArray list = ReadList(parameter);
  TIntegerArray result;
  for (int position : Positions) result.push_back(position < 0 ? Unused : EntryAt(list, static_cast<size_t>(position)));
  parameter->SetAsString(IntArrayToStr(result, " "));
}

void SetText(TAttributeManager* Parameters, const char* Name, const std::string& Text) {
  if (TQVAAttribute* parameter = Parameters->AttributeByName(Name)) parameter->SetAsString(Text);
}

// What one dimmer keeps in From the other keeps in To; From starts empty.
void MoveList(TAttributeManager* Parameters, const char* From, const char* To) {
  TQVAAttribute* from = Parameters->AttributeByName(From);
  if (!from) return;
  // The copy has to come before the reset, or the text would be lost. Without From nothing
  // changes, while a unit without To still has From reset.
  SetText(Parameters, To, from->GetAsString());
  from->SetAsString("0 0 0 0");
}

void KeepNewUnitValues(TAttributeManager* Parameters, std::initializer_list<const char*> Names) {
  for (const char* name : Names) SetMutableFalse(Parameters, name);
}

}  // namespace

void SetMutableFalse(TAttributeManager* Parameters, const std::string& Name) {
  if (TQVAAttribute* parameter = Parameters->AttributeByName(Name)) parameter->Programmable = false;
}

void SetToZero(TAttributeManager* Parameters, const std::string& Name) { SetText(Parameters, Name.c_str(), "0"); }

// A swap is its own inverse, which is why TTweakerPU_DAL2B inherits it unchanged for the way back.
void TTweakerPU_DAL2::TweakParameters(TAttributeManager* Parameters) { Rearrange(Parameters, "Application", {1, 0}); }

void TTweakerSWTDN8_TO_X::TweakParameters(TAttributeManager* Parameters) {
  // The two groups of four close up and four unused entries fill the list to twelve: "255 1 2 3 4
  // 255 255 5 6 7 8 255" becomes "1 2 3 4 5 6 7 8 255 255 255 255".
  Rearrange(Parameters, "GroupAddress", {1, 2, 3, 4, 7, 8, 9, 10, -1, -1, -1, -1});
}

void TTweakerSWTDNX_TO_8::TweakParameters(TAttributeManager* Parameters) {
  // Carries over the first eight entries only; those from position 8 on are dropped. A list of
  // four numbers, "1 2 3 4", becomes "255 1 2 3 4 255 255 255 255 255 255 255".
  Rearrange(Parameters, "GroupAddress", {-1, 0, 1, 2, 3, -1, -1, 4, 5, 6, 7, -1});
}

void TTweakerFDRDN_TO_FDRDU4::TweakParameters(TAttributeManager* Parameters) {
  SetText(Parameters, "InterLockingChannel", "4");
  MoveList(Parameters, "MaxDimmingLevel", "PowerUpDelay");
}

void TTweakerFDRDU4_TO_FDRDN::TweakParameters(TAttributeManager* Parameters) {
  SetText(Parameters, "InterLockingChannel", "0");
  MoveList(Parameters, "PowerUpDelay", "MaxDimmingLevel");
}

void TTweakerQMX::TweakParameters(TAttributeManager* Parameters) {
  KeepNewUnitValues(Parameters, {"IRBank", "IDBacklightIllumination", "PrimaryColour", "EnableNightlight",
                                 "EnableNightlightOnPCx", "EnableNightlightOnPA6", "DisableIR", "DisableIRNEC"});
  SetToZero(Parameters, "LabelFlavourLSB");
  SetToZero(Parameters, "LabelFlavourMSB");
}

void TTweakerInputUnit::TweakParameters(TAttributeManager* Parameters) {
  KeepNewUnitValues(Parameters, {"InfraRedBank"});
}

void TTweakerDETPIR::TweakParameters(TAttributeManager* Parameters) {
  KeepNewUnitValues(Parameters, {"EEPROMLevelStore", "InfraRedBank", "LightIndex", "LightLevel", "LightLevelStore1",
                                 "LightLevelStore2", "LearnAnyApp", "LearnMode", "LearnedFlag"});
}

void RegisterSkerryConversionTweakers() {
  // The initialiser of a function's static runs once, even if several threads call together, so a
  // direct call beside the one at start-up adds no pair twice.
  static const bool registered = [] {
    TKelvoUnitConvertion& registry = KelvoUnitConvertion();
    auto add = [&registry](const char* From, const char* To, TClass Tweaker) {
      registry.RegisterTweaker(From, To, Tweaker);
    };
    add("PU_DAL2", "PU_DAL2B", TTweakerPU_DAL2::StaticClass());
    add("PU_DAL2B", "PU_DAL2", TTweakerPU_DAL2B::StaticClass());
    add("SWTDN8", "SWTDN12", TTweakerSWTDN8_TO_X::StaticClass());
    add("SWTDN8", "SWTDN4", TTweakerSWTDN8_TO_X::StaticClass());
    add("SWTDN12", "SWTDN8", TTweakerSWTDNX_TO_8::StaticClass());
    add("SWTDN4", "SWTDN8", TTweakerSWTDNX_TO_8::StaticClass());
    add("FDRDN8", "FDRDU4", TTweakerFDRDN_TO_FDRDU4::StaticClass());
    add("FDRDN4", "FDRDU4", TTweakerFDRDN_TO_FDRDU4::StaticClass());
    add("FDRDU4", "FDRDN8", TTweakerFDRDU4_TO_FDRDN::StaticClass());
    add("FDRDU4", "FDRDN4", TTweakerFDRDU4_TO_FDRDN::StaticClass());

    const char* const keyInputs[] = {"PADM2",  "PADM4",  "PADM6",   "PADM8",   "PADB2", "PADB4",
                                     "PADB6",  "PADA1",  "PADA3",   "PADA6",   "PADA8", "PADAV2",
                                     "PADAV4", "PADCIR1", "PADCIR4", "PADC1",  "PADC2", "PADC4"};
    const char* const labelUnits[] = {"PADDL4", "PADML5", "PADBL5"};
    // Gives 18 times 3, or 54 pairs, in one direction only: no tweaker is registered here from a
    // label unit back to a key input.
    for (const char* to : labelUnits)
      for (const char* from : keyInputs) add(from, to, TTweakerQMX::StaticClass());
    // A label unit to itself serves a change of firmware within its type.
    const std::vector<std::vector<const char*>> labelPairs = {
        {"PADDL4", "PADDL4", "PADML5", "PADBL5"},
        {"PADML5", "PADML5", "PADDL4", "PADBL5"},
        {"PADBL5", "PADBL5", "PADDL4", "PADML5"}};
    for (const auto& pairs : labelPairs)
      for (size_t i = 1; i < pairs.size(); ++i) add(pairs[0], pairs[i], TTweakerQMX::StaticClass());

    const char* const inputPairs[][2] = {{"PAD1", "PAD2"}, {"PAD1", "PAD4"},   {"PAD2", "PAD1"},
                                         {"PAD2", "PAD4"}, {"PAD4", "PAD1"},   {"PAD4", "PAD2"},
                                         {"PADBC2", "PADBC4"}, {"PADBC4", "PADBC2"}};
    for (const auto& pair : inputPairs) add(pair[0], pair[1], TTweakerInputUnit::StaticClass());

    const char* const sensors[] = {"DETPIRSS", "DETPIROA", "DETPIRIA", "DETPIRIB"};
    for (const char* from : sensors)
      for (const char* to : sensors) add(from, to, TTweakerDETPIR::StaticClass());
    return true;
  }();
  (void)registered;
}

namespace {
const bool ConversionTweakersRegistered = (RegisterSkerryConversionTweakers(), true);
}  // namespace
