/*
 * Translates a DALI gateway's settings between the unit's text parameters and the TPU_DAL2B model.
 * A load checks the gateway's parameters first, then runs the base class's load, and only then
 * fills in the second application, both lines, both translation tables and the action list. A save
 * goes the other way through WriteGatewayParameters, which is also the callback handed to
 * ParametersAsRead after a load. An index of 0 or 1 picks the same line in the agent's parameters
 * and in the model.
 */
#include "QVA_TKelvoPU_DAL2BMarloAgent.h"

#include <cstdint>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_OutputParameters.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TPU_DAL2B.h"

QVA_REGISTER_CLASS(TKelvoPU_DAL2BMarloAgent);

namespace {

// Stands for "nothing set" in both directions: it is the default for a missing group, level or
// refresh time, and the number written for an empty reference.
constexpr int32_t None = 255;
constexpr int32_t DaliApplicationAddress = 95;

// Parameter names are joined from "Dali", the line's letter and the setting, so line "A" gets
// "DaliARampMatching" and line "B" gets "DaliBRampMatching". A wrong letter here would tie a model
// line to the other line's parameters.
TKelvoPU_DAL2BMarloAgent::TLineParameters MakeLine(TAttributeManager* Attributes, const std::string& Line) {
  const std::string p = "Dali" + Line;
  auto parameter = [&](const std::string& Name) { return new TMarloAttribute(Attributes, p + Name, std::string(), true); };
  TKelvoPU_DAL2BMarloAgent::TLineParameters line;
  line.RampMatching = parameter("RampMatching");
  line.ErrorReportingStatus = parameter("ErrorReportingStatus");
  line.ErrorRefreshTime = parameter("ErrorRefreshTime");
  line.EnableErrorGroup = parameter("EnableErrorGroup");
  line.EnableErrorLevel = parameter("EnableErrorLevel");
  line.DisableErrorGroup = parameter("DisableErrorGroup");
  line.DisableErrorLevel = parameter("DisableErrorLevel");
  line.TriggerErrorGroup = parameter("TriggerErrorGroup");
  line.TriggerErrorAcSel = parameter("TriggerErrorAcSel");
  return line;
}

// An empty reference and an object that is not a TMarloObject both fail the cast, so both are
// written as 255.
int32_t Address(TObjectReferenceAttribute* Attribute) {
  auto* object = dynamic_cast<TMarloObject*>(Attribute->GetFlashObject());
  return object ? object->GetAddressAsInteger() : None;
}

void SetNumber(TMarloAttribute* Parameter, int32_t Value) { Parameter->SetAsString(IntToStr(Value)); }

// A table the unit reports in part would read its missing entries as
// mappings to address 0 and write them back: only a whole table is taken.
std::vector<int32_t> LoadTable(TMarloAttribute* Parameter) {
  std::vector<int32_t> table = OutputParameterList(Parameter, 0, 255);
  // The callers index the result from 0 to TableSize - 1 without further checks, so this test is
  // also what keeps them inside the vector.
  if (table.size() != static_cast<size_t>(TPU_DAL2B::TableSize))
    throw EMarloUnitParameterFormatError("The server's " + Parameter->GetName() + " holds " +
                                         IntToStr(static_cast<int32_t>(table.size())) + " entries instead of " +
                                         IntToStr(TPU_DAL2B::TableSize));
  return table;
}

// Taking the array by reference fixes its length at compile time. The parameter is emptied first
// because the values are appended one by one, and old entries would otherwise stay in front of the
// new ones.
void SaveTable(TMarloAttribute* Parameter, TIntegerAttribute* const (&Table)[TPU_DAL2B::TableSize]) {
  Parameter->SetAsString(std::string());
  for (TIntegerAttribute* entry : Table) AppendOutputValue(Parameter, entry->AsInteger());
}

}  // namespace

TKelvoPU_DAL2BMarloAgent::TKelvoPU_DAL2BMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  DaliMonitorRate = new TMarloAttribute(am, "DaliMonitorRate", std::string(), true);
  Lines[0] = MakeLine(am, "A");
  Lines[1] = MakeLine(am, "B");
  KelvoToDali = new TMarloAttribute(am, "KelvoToDali", std::string(), true);
  DaliToKelvo = new TMarloAttribute(am, "DaliToKelvo", std::string(), true);
}

// The agent works only on a TPU_DAL2B; any other object, or none, trips the assertion before a
// setting is touched.
TPU_DAL2B* TKelvoPU_DAL2BMarloAgent::GetKelvoUnit() {
  auto* unit = dynamic_cast<TPU_DAL2B*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TPU_DAL2B");
  return unit;
}

TKELVOApplication* TKelvoPU_DAL2BMarloAgent::GetApplication2() {
  QVAAssert(Network() != nullptr, "Assertion failure");
  return GetApplication2Object();
}

// Reads the application from the unit, so SetApplication2 has to come first. Only the exact text
// "95" is replaced and stored; a name given by a user stays, and nothing is saved for it.
void TKelvoPU_DAL2BMarloAgent::updateApplicationName() {
  TKELVOApplication* application = GetKelvoUnit()->GetApplication2();
  if (!application || application->TagName->GetAsString() != IntToStr(DaliApplicationAddress)) return;
  application->TagName->SetAsString("Dali");
  application->StorageSave();
}

// Rebuilds the list from nothing, so repeated loads add no duplicates. Addresses without a tag
// name are skipped, which means an action's position in the list need not equal its address.
void TKelvoPU_DAL2BMarloAgent::LoadDaliActions() {
  TDaliActionManager* actions = GetKelvoUnit()->GetDaliActions();
  actions->Clear();
  for (int32_t address = 0; address < TPU_DAL2B::TableSize; ++address) {
    const std::string name = DaliActionTagName(address);
    if (name.empty()) continue;
    TDaliAction* action = actions->Add();
    action->SetAddressAsInteger(address);
    action->TagName->SetAsString(name);
  }
}

void TKelvoPU_DAL2BMarloAgent::LoadLine(TPU_DAL2B* Unit, int Index) {
  const TLineParameters& p = Lines[Index];
  TPU_DAL2B::TLine& line = Unit->Line(Index);
  // Any number but 0 counts as true, so 7 loads as true, and SaveLine writes 1 for it.
  line.RampMatching->SetAsBoolean(OutputParameterNumber(p.RampMatching, 0, INT32_MIN, INT32_MAX) != 0);
  line.ErrorReportingStatus->SetAsBoolean(OutputParameterNumber(p.ErrorReportingStatus, 0, INT32_MIN, INT32_MAX) != 0);
  const int32_t refresh = OutputParameterNumber(p.ErrorRefreshTime, None, 0, 255);
  // One parameter carries two model values. A reported 30 gives enabled with time 30, a reported 0
  // gives enabled with time 0, and 255 gives disabled with time 0.
  line.EnableErrorRefreshTime->SetAsBoolean(refresh != None);
  line.ErrorRefreshTime->SetAsInteger(refresh == None ? 0 : refresh);

  TKelvoNetwork* network = Network();
  TKELVOApplication* enableControl = network->GetEnableControlApplication();
  TKELVOApplication* triggerControl = network->GetTriggerControlApplication();
  auto number = [](TMarloAttribute* Parameter) { return OutputParameterNumber(Parameter, None, 0, 255); };
  // Every load starts clean: a level the unit says none for holds none, not
  // what an earlier load left.
  auto level = [&](TKelvoGroup* Group, TMarloAttribute* Parameter, TObjectReferenceAttribute* Target) {
    // A level is looked up inside its group, so without a group there is no level, whatever
    // address the parameter holds.
    const int32_t address = number(Parameter);
    Target->SetFlashObject(Group && address != None ? Group->Levels->FindLevelByAddress(address, true) : nullptr);
  };
  // The enable group is resolved before the levels because both level lookups below search in it.
  TKelvoGroup* enable = enableControl->Groups->FindGroupByAddress(number(p.EnableErrorGroup), true);
  line.EnableErrorGroup->SetFlashObject(enable);
  level(enable, p.EnableErrorLevel, line.EnableErrorLevel);
  line.DisableErrorGroup->SetFlashObject(enableControl->Groups->FindGroupByAddress(number(p.DisableErrorGroup), true));
  // Both levels of a line are levels of its enable group.
  level(enable, p.DisableErrorLevel, line.DisableErrorLevel);
  // Trigger groups come from the trigger control application, not from the enable control
  // application used above, so equal addresses in the two name different groups.
  TKelvoGroup* trigger = triggerControl->Groups->FindGroupByAddress(number(p.TriggerErrorGroup), true);
  line.TriggerErrorGroup->SetFlashObject(trigger);
  level(trigger, p.TriggerErrorAcSel, line.TriggerErrorAcSel);
}

void TKelvoPU_DAL2BMarloAgent::AfterLoadProgrammingInformation() {
  // Fetched first so that an object of the wrong type stops the load before anything is read or
  // changed.
  TPU_DAL2B* unit = GetKelvoUnit();
  // Every value is read before the model changes, so a refused one leaves the unit as it was.
  const std::vector<int32_t> kelvoToDali = LoadTable(KelvoToDali);
  const std::vector<int32_t> daliToKelvo = LoadTable(DaliToKelvo);
  const int32_t monitorRate = OutputParameterNumber(DaliMonitorRate, 0, INT32_MIN, INT32_MAX);
  // The numbers are thrown away here; this pass exists only to let a bad value fail early.
  // LoadLine reads them again, so the limits in both places must stay the same, or a refusal could
  // come halfway through the changes.
  for (const TLineParameters& line : Lines) {
    for (TMarloAttribute* flag : {line.RampMatching, line.ErrorReportingStatus})
      OutputParameterNumber(flag, 0, INT32_MIN, INT32_MAX);
    for (TMarloAttribute* address : {line.ErrorRefreshTime, line.EnableErrorGroup, line.EnableErrorLevel,
                                     line.DisableErrorGroup, line.DisableErrorLevel, line.TriggerErrorGroup,
                                     line.TriggerErrorAcSel})
      OutputParameterNumber(address, None, 0, 255);
  }
  // From here on the model changes, so any new check of a parameter belongs above this call.
  TKelvoHIFMarloAgent::AfterLoadProgrammingInformation();
  unit->SetApplication2(GetApplication2());
  updateApplicationName();
  unit->SetDaliMonitorRate(monitorRate);
  LoadLine(unit, 0);
  LoadLine(unit, 1);
  for (int g = 0; g < TPU_DAL2B::TableSize; ++g)
    unit->SetKelvoToDali(g, kelvoToDali[static_cast<size_t>(g)]);
  for (int a = 0; a < TPU_DAL2B::TableSize; ++a)
    unit->SetDaliToKelvo(a, daliToKelvo[static_cast<size_t>(a)]);
  LoadDaliActions();
  // Comes last so that the callback, which writes the model into the parameters, finds every
  // loaded value in place.
  unit->ParametersAsRead.Remember(GatewayParameters(), [this] { WriteGatewayParameters(); });
}

// Gives 21 entries: three for the whole gateway and nine for each of the two lines. Loading and
// saving must pass the same set to ParametersAsRead. "Application" is not among them, as
// BeforeSaveProgrammingInformation writes it separately.
std::vector<TQVAAttribute*> TKelvoPU_DAL2BMarloAgent::GatewayParameters() {
  std::vector<TQVAAttribute*> parameters{DaliMonitorRate, KelvoToDali, DaliToKelvo};
  for (const TLineParameters& p : Lines)
    parameters.insert(parameters.end(), {p.RampMatching, p.ErrorReportingStatus, p.ErrorRefreshTime,
                                         p.EnableErrorGroup, p.EnableErrorLevel, p.DisableErrorGroup,
                                         p.DisableErrorLevel, p.TriggerErrorGroup, p.TriggerErrorAcSel});
  return parameters;
}

void TKelvoPU_DAL2BMarloAgent::SaveLine(TPU_DAL2B* Unit, int Index) {
  const TLineParameters& p = Lines[Index];
  TPU_DAL2B::TLine& line = Unit->Line(Index);
  SetNumber(p.RampMatching, line.RampMatching->AsBoolean() ? 1 : 0);
  SetNumber(p.ErrorReportingStatus, line.ErrorReportingStatus->AsBoolean() ? 1 : 0);
  // Reverses the split made in LoadLine: enabled with time 30 is written as 30, while disabled is
  // written as 255 whatever time the model holds.
  SetNumber(p.ErrorRefreshTime, line.EnableErrorRefreshTime->AsBoolean() ? line.ErrorRefreshTime->AsInteger() : None);
  SetNumber(p.EnableErrorGroup, Address(line.EnableErrorGroup));
  SetNumber(p.EnableErrorLevel, Address(line.EnableErrorLevel));
  SetNumber(p.DisableErrorGroup, Address(line.DisableErrorGroup));
  SetNumber(p.DisableErrorLevel, Address(line.DisableErrorLevel));
  SetNumber(p.TriggerErrorGroup, Address(line.TriggerErrorGroup));
  SetNumber(p.TriggerErrorAcSel, Address(line.TriggerErrorAcSel));
}

// The base class writes first, so the "Application" text set here is the one that remains.
void TKelvoPU_DAL2BMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoHIFMarloAgent::BeforeSaveProgrammingInformation();
  // Always both numbers: a gateway without a DALI application says so with
  // 255. The first is the one the unit holds: the dialog offers no choice of it.
  TKELVOApplication* first = GetKelvoUnit()->GetApplicationObject();
  TKELVOApplication* dali = GetKelvoUnit()->GetApplication2Object();
  // The order of the two numbers matters: a gateway with no first application and the DALI
  // application at 95 gives "255 95".
  Application->SetAsString(IntToStr(first ? first->GetAddressAsInteger() : None) + " " +
                           IntToStr(dali ? dali->GetAddressAsInteger() : None));
  WriteGatewayParameters();
  // Works on the parameters just written, so it has to follow WriteGatewayParameters.
  GetKelvoUnit()->ParametersAsRead.KeepUnedited(GatewayParameters());
}

// Changes parameters only and leaves the model alone, which lets it serve both the save and the
// callback given to Remember.
void TKelvoPU_DAL2BMarloAgent::WriteGatewayParameters() {
  TPU_DAL2B* unit = GetKelvoUnit();
  SetNumber(DaliMonitorRate, unit->GetDaliMonitorRate());
  SaveLine(unit, 0);
  SaveLine(unit, 1);
  SaveTable(KelvoToDali, unit->KelvoToDali);
  SaveTable(DaliToKelvo, unit->DaliToKelvo);
}
