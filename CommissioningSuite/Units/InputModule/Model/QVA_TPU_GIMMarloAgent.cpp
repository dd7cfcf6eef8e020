/*
 * Carries the input module's settings between the server's parameters and the TPU_GIM model.
 * Loading first checks the numbers of all four ports into plain structs, then copies them into the
 * model, converting bytes to percentages, seconds and project objects. Saving runs the conversions
 * backwards into the same parameters. ParametersAsRead is told of the parameters after a load and
 * consulted after the model has been written for a save, so both steps use the list from
 * ModuleParameters. Raw input readings take a separate path through AgentLoad that leaves the
 * settings alone.
 */
#include "QVA_TPU_GIMMarloAgent.h"

#include <cstdio>
#include <optional>

#include "Commands/MarloStatusCommands.h"
#include "Helpers/MarloEventPortScope.h"
#include "QVA_Maths.h"
#include "QVA_ServerValues.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TScalingLibrary.h"
#include "QVA_TScalingLibraryTextFileAgent.h"
#include "QVA_TStringList.h"
#include "QVA_TUnitTypeFactory.h"

QVA_REGISTER_CLASS(TPU_GIMMarloAgent);

namespace {

// Stands for "none" in the address parameters, for applications as well as for a port that finds
// no network.
constexpr int32_t NoAddress = 255;
// Items, not pairs: each of the two library parameters holds 128 numbers, so together they make
// 128 (x, y) pairs.
constexpr int LibraryHalf = 128;

// The values of one port as the server gave them, checked before the model
// changes.
struct TElementValues {
  // CheckedPort fills this by position from a braced list, so the order of the fields must match
  // the order there.
  int32_t Threshold = 0, Group = 0, Action = 0, Level = 0, Rate = 0, Application = 0;
};
// Values are still in the server's form: Hysteresis, DeltaV and Multiplier are raw bytes and Units
// is an identifier, not an ordinal. Only DeltaT is already in seconds. The remaining conversions
// happen when the values are copied into the port.
struct TPortValues {
  double ScaleFactorA = 0, ScaleFactorB = 0;
  int32_t DeltaT = 0, InputType = 0, Hysteresis = 0, DeltaV = 0, LibraryIndex = 0, Units = 0, Multiplier = 0,
          Network = 0;
  std::string Library;
  std::array<TElementValues, PU_GIMElementCount> Elements{};
};

// Asks for a number from 0 to 255, passing the parameter's name along with its text.
int32_t Byte(TQVAAttribute* Parameter) { return ServerNumber(Parameter->GetName(), Parameter->GetAsString(), 0, 255); }

// Accepts 0 to 39, 254 and 255. Without this check an identifier such as 100 would be loaded as
// "no units" and saved back as 254. There is no upper limit here because the caller has already
// held the value to a byte.
bool IsUnitIdentifier(int32_t Identifier) { return (Identifier >= 0 && Identifier <= 39) || Identifier >= 254; }

// One half of the lookup table: at most 128 byte items.
std::string LibraryHalfText(TQVAAttribute* Parameter) {
  // The numbers are parsed only for the check; the trimmed text itself is returned, so "$hh" items
  // keep their notation. Fewer than 128 items are accepted.
  const std::string text = Trim(Parameter->GetAsString());
  if (ServerNumbers(Parameter->GetName(), text, 0, 255).size() > static_cast<size_t>(LibraryHalf))
    throw EMarloUnitParameterFormatError("The server's value of " + Parameter->GetName() + " holds more than " +
                                         IntToStr(LibraryHalf) + " items");
  return text;
}

// Touches neither model nor project, so an exception from here leaves both unchanged.
TPortValues CheckedPort(const TPU_GIMMarloAgent::TPortParameters& P) {
  TPortValues v;
  v.ScaleFactorA = ReverseStringToFloat(P.ScaleFactorA->GetAsString(), 6, 0);
  v.ScaleFactorB = ReverseStringToFloat(P.ScaleFactorB->GetAsString(), 6, 0);
  const std::vector<int32_t> deltaT = ServerNumbers(P.DeltaT->GetName(), P.DeltaT->GetAsString(), 0, 255);
  // A missing byte counts as 0 and numbers after the second are ignored: "$01 $2C" gives 300
  // tenths and so 30 seconds, an empty text gives 0.
  v.DeltaT = TPU_GIMMarloAgent::CalcDeltaT(deltaT.size() > 0 ? deltaT[0] : 0, deltaT.size() > 1 ? deltaT[1] : 0);
  v.InputType = ServerNumber(P.InputType->GetName(), P.InputType->GetAsString(), itrDigitalInput, itr0to10Kohms);
  v.Hysteresis = Byte(P.Hysteresis);
  v.DeltaV = Byte(P.DeltaV);
  v.LibraryIndex = Byte(P.LibraryIndex);
  v.Units = Byte(P.Units);
  if (!IsUnitIdentifier(v.Units))
    throw EMarloUnitParameterFormatError("The server's value \"" + P.Units->GetAsString() + "\" of " +
                                         P.Units->GetName() + " is no unit of measurement");
  v.Multiplier = Byte(P.UnitsMultiplier);
  v.Network = Byte(P.Network);
  for (size_t e = 0; e < v.Elements.size(); ++e) {
    const TPU_GIMMarloAgent::TElementParameters& E = P.Elements[e];
    // Same order as the fields of TElementValues; all six are integers, so a swap would compile
    // unnoticed.
    v.Elements[e] = {Byte(E.Threshold), Byte(E.GroupAddress), Byte(E.Action),
                     Byte(E.Level),     Byte(E.Rate),         Byte(E.Application)};
  }
  // The model keeps one table text; SavePort splits it again at item 128.
  v.Library = LibraryHalfText(P.LibraryArray1) + " " + LibraryHalfText(P.LibraryArray2);
  return v;
}

}  // namespace

// Returns items First to Last, both included, joined by blanks. Positions past the end of the text
// are filled with "$FF", so the result has a fixed length: from "0 0 255 100", items 0 to 127 give
// those four and 124 times "$FF", and items 128 to 255 give nothing but "$FF". Such filler makes
// 255 255 pairs, which mark unused table entries.
std::string CopyIntArray(const std::string& Text, int First, int Last) {
  TStringList items;
  items.SetCommaText(Text);
  std::string out;
  for (int i = First; i <= Last; ++i) {
    if (i > First) out += " ";
    out += i < items.Count() ? items[i] : std::string("$FF");
  }
  return out;
}

// Creates one attribute per server parameter, with names put together from zero-based indexes, for
// example "Port0_Element3_Threshold". These names are the link to the server's parameters, so the
// prefixes must not be changed on their own.
TPU_GIMMarloAgent::TPU_GIMMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  const std::string none;
  auto integer = [&](const std::string& Name) { return new TIntegerMarloAttribute(am, Name, none, true); };
  auto boolean = [&](const std::string& Name) { return new TBooleanMarloAttribute(am, Name, none, true); };
  auto text = [&](const std::string& Name) { return new TMarloAttribute(am, Name, none, true); };
  for (size_t p = 0; p < Ports.size(); ++p) {
    TPortParameters& P = Ports[p];
    const std::string port = "Port" + IntToStr(static_cast<int32_t>(p)) + "_";
    P.ScaleFactorA = text(port + "ScaleFactorA");
    P.ScaleFactorB = text(port + "ScaleFactorB");
    // Text and not an integer, because the parameter holds two bytes, high and low.
    P.DeltaT = text(port + "DeltaT");
    P.InputType = integer(port + "InputType");
    P.Hysteresis = integer(port + "Hysteresis");
    P.DeltaV = integer(port + "DeltaV");
    P.LibraryIndex = integer(port + "LibraryIndex");
    P.Units = integer(port + "Units");
    P.UnitsMultiplier = integer(port + "UnitsMultiplier");
    P.Network = integer(port + "Network");
    P.EnableFilter = boolean(port + "EnableFilter");
    P.Broadcasting = boolean(port + "Broadcasting");
    P.BankSwitch = boolean(port + "BankSwitch");
    P.SingleLoad = boolean(port + "SingleLoad");
    P.DirectLevel = boolean(port + "DirectLevel");
    P.EventMessaging = boolean(port + "EventMessaging");
    P.ChannelDescription = text(port + "ChannelDescription");
    for (size_t e = 0; e < P.Elements.size(); ++e) {
      TElementParameters& E = P.Elements[e];
      const std::string element = port + "Element" + IntToStr(static_cast<int32_t>(e)) + "_";
      E.Threshold = integer(element + "Threshold");
      E.GroupAddress = integer(element + "GroupAddress");
      E.Action = integer(element + "Action");
      E.Level = integer(element + "Level");
      E.Rate = integer(element + "Rate");
      E.Application = integer(element + "Application");
    }
    P.LibraryArray1 = new TIntArrayMarloAttribute(am, port + "LibraryArray1", none, true);
    P.LibraryArray2 = new TIntArrayMarloAttribute(am, port + "LibraryArray2", none, true);
  }
  MeasurementApplicationID = integer("MeasurementApplicationID");
  ClockGenEnable = boolean("ClockGenEnable");
  Burden = boolean("Burden");
  BroadcastReloadHighByte = integer("BroadcastReloadHighByte");
  BroadcastReloadLowByte = integer("BroadcastReloadLowByte");
  DirectTimerReload = integer("DirectTimerReload");
  TriggerGroupAddress = integer("TriggerGroupAddress");
}

// The agent's object must be a TPU_GIM; the assertion catches an agent attached to another type or
// to nothing before the pointer is used.
TPU_GIM* TPU_GIMMarloAgent::PU_GIM() {
  auto* unit = dynamic_cast<TPU_GIM*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TPU_GIM");
  return unit;
}

// The two bytes count tenths of a second, high byte first: 1 and 44 make 300 and so 30 seconds.
// The division drops the remainder, so 305 is 30 as well. Two bytes of 255 are taken as 30 seconds
// and not as 6553.
int32_t TPU_GIMMarloAgent::CalcDeltaT(int32_t High, int32_t Low) {
  if (High == 255 && Low == 255) return 30;
  return (High * 256 + Low) / 10;
}

// The reverse of CalcDeltaT: 30 seconds are 300 tenths, hex 12C, written as "$01 $2C". Only 16
// bits are kept, so 6553 seconds is the longest time that fits.
std::string TPU_GIMMarloAgent::DeltaTToIntArray(int32_t Seconds) {
  const int32_t n = Seconds * 10;
  char text[16];
  std::snprintf(text, sizeof text, "$%.2X $%.2X", static_cast<unsigned>((n & 0xFF00) >> 8),
                static_cast<unsigned>(n & 0xFF));
  return text;
}

// ---------------------------------------------------------------------------
// The event connection and the raw readings

TMarloCommunicator* TPU_GIMMarloAgent::EventConnectionToClose(const TVerbs& Verbs) {
  // Gives the connection only when programming parameters are transferred and the Database verb is
  // absent; otherwise null.
  if (!IsInVerbs("ProgrammingParameters", Verbs) || IsInVerbs("Database", Verbs)) return nullptr;
  return Marlo();
}

void TPU_GIMMarloAgent::AgentLoad(const TVerbs& Verbs) {
  // Checked first and left early: a refresh of the readings must not reload the parameters over
  // the model, even when other verbs come with it.
  if (IsInVerbs(GetInputSignalsVerb, Verbs)) {
    LoadRawValues();
    return;
  }
  // The scope object has to be a named variable, as its effect lasts until the end of the method
  // and so covers the base class's load below.
  TEventPortClosedScope quiet(EventConnectionToClose(Verbs));
  TKelvoUnitMarloAgent::AgentLoad(Verbs);
}

void TPU_GIMMarloAgent::AgentSave(const TVerbs& Verbs) {
  TEventPortClosedScope quiet(EventConnectionToClose(Verbs));
  TKelvoUnitMarloAgent::AgentSave(Verbs);
}

bool TPU_GIMMarloAgent::CommandReadRawValues() {
  // Asks for the readings of the whole unit at once; the values themselves are then fetched port
  // by port with CommandGetRawValue.
  TmrcDoReadRawValues command(Marlo());
  command.UnitPath = PU_GIM()->GetAddressAsPath();
  command.CommandExecute();
  return command.State == TMarloCommand::csCompleted;
}

// Port counts from 1 here, as it becomes the last part of the path, whereas the model counts from
// 0. A value that is missing or not a number gives -1.
int32_t TPU_GIMMarloAgent::CommandGetRawValue(int Port) {
  const std::optional<std::string> value =
      GetIfPresent(PU_GIM()->GetAddressAsPath() + "/" + IntToStr(Port), "RawValue");
  int32_t reading = -1;
  if (!value || !TryStrToInt(Trim(*value), reading)) return -1;
  return reading;
}

void TPU_GIMMarloAgent::LoadRawValues() {
  // When the command did not complete, the earlier readings stay in the model.
  if (!CommandReadRawValues()) return;
  TPU_GIM* unit = PU_GIM();
  // Makes sure that GetPort finds all four ports.
  unit->init();
  for (int n = 1; n <= PU_GIMPortCount; ++n) unit->GetPort(n - 1)->SetAmbientInputSignal(CommandGetRawValue(n));
}

// ---------------------------------------------------------------------------
// Load

void TPU_GIMMarloAgent::AfterLoadProgrammingInformation() {
  // Everything the server gave is checked before the model or the project
  // changes: a refused value leaves both as they were.
  std::array<TPortValues, PU_GIMPortCount> ports;
  // Ports and values are held in a local array until the last check has passed, so a bad value in
  // the fourth port cannot leave the first three already changed.
  for (size_t p = 0; p < ports.size(); ++p) ports[p] = CheckedPort(Ports[p]);
  const int32_t measurement = Byte(MeasurementApplicationID);
  const int32_t high = Byte(BroadcastReloadHighByte);
  const int32_t low = Byte(BroadcastReloadLowByte);
  const int32_t sampleRate = Byte(DirectTimerReload);
  const int32_t trigger = Byte(TriggerGroupAddress);

  // Placed after the checks for the same reason: the base class's step may change the unit.
  TKelvoUnitMarloAgent::AfterLoadProgrammingInformation();
  TPU_GIM* unit = PU_GIM();
  unit->init();
  for (size_t p = 0; p < ports.size(); ++p) {
    const TPortValues& v = ports[p];
    const TPortParameters& P = Ports[p];
    TPU_GIMPort* port = unit->GetPort(static_cast<int>(p));
    port->SetScaleFactorA(v.ScaleFactorA);
    port->SetScaleFactorB(v.ScaleFactorB);
    port->SetDeltaT(v.DeltaT);
    port->SetInputType(v.InputType);
    port->SetHysteresis(ByteToFloatPercentage(static_cast<uint8_t>(v.Hysteresis), 2));
    char deltaV[16];
    std::snprintf(deltaV, sizeof deltaV, "%2.2f", v.DeltaV * 100.0 / 255.0);
    // The percentage is rounded to two decimals on its way into the model: byte 128 is 50.196 and
    // becomes 50.20, which SavePort turns back into 128.
    port->SetDeltaV(StrToFloatDef(deltaV, 0));
    port->SetLibraryIndex(v.LibraryIndex);
    port->SetUnits(UnitIDToUnitIndex(v.Units));
    port->SetUnitsMultiplier(ByteToShortInt(static_cast<uint8_t>(v.Multiplier)));
    // A network the project lacks is kept by its number, not taken for the unit's own.
    TKelvoNetwork* network = FindNetworkBySimpleAddress(unit, v.Network);
    // The lookup may answer with a network other than the one asked for, so its number is
    // compared. If the port holds 7 and the project has no network 7, the port gets no network and
    // remembers 7, which SavePort writes back.
    const bool inProject = network && network->GetNetworkNumber() == v.Network;
    port->SetNetwork(inProject ? network : nullptr);
    port->SetNetworkNotInProject(inProject ? -1 : v.Network);
    port->SetEnableFilter(P.EnableFilter->AsBoolean());
    port->SetBroadcasting(P.Broadcasting->AsBoolean());
    port->SetBankSwitch(P.BankSwitch->AsBoolean());
    port->SetSingleLoad(P.SingleLoad->AsBoolean());
    port->SetDirectLevel(P.DirectLevel->AsBoolean());
    port->SetEventMessaging(P.EventMessaging->AsBoolean());
    port->SetChannelDescription(P.ChannelDescription->GetAsString());
    port->SetLibraryArray(v.Library);

    for (int e = 0; e < PU_GIMElementCount; ++e) {
      const TElementValues& ev = v.Elements[static_cast<size_t>(e)];
      TPU_GIMPortElement* element = port->GetElement(e);
      element->SetThreshold(ev.Threshold);
      // 255 is no application: the unit never sends on it.
      TKELVOApplication* application =
          ev.Application == NoAddress ? nullptr : FindApplicationBySimpleAddress(unit, ev.Application);
      // Must come before the group: a change of application makes the element pick a group by its
      // old address, and the next line then puts the loaded one in place.
      element->SetApplication(application);
      element->SetGroupAddress(application ? application->Groups->GroupByAddress(ev.Group, true) : nullptr);
      element->SetAction(ev.Action);
      // The number is kept even when an action selector is found below, so SaveElement has a value
      // to fall back on.
      element->SetLevel(ev.Level);
      element->Rate->SetAsInteger(ev.Rate);
      TKelvoGroup* group = element->GetGroupAddress();
      // Only an application with action selectors gets one, and only when the group already has a
      // level at that address; the false keeps the lookup from adding it.
      element->SetActionSelector(application && application->GetHasActionSelectors() && group
                                     ? group->Levels->FindLevelByAddress(ev.Level, false)
                                     : nullptr);
    }
  }
  unit->SetMeasurementApplicationID(measurement);
  unit->SetClockEnabled(ClockGenEnable->AsBoolean());
  unit->SetBurdenEnabled(Burden->AsBoolean());
  // Tenths of a second again, high byte first: 2 and 88 make 600 and so 60 seconds. Unlike
  // CalcDeltaT, there is no special case for two bytes of 255.
  unit->SetBroadcastMinimumInterval((high * 256 + low) / 10);
  unit->SetDirectLevelSampleRate(sampleRate);
  TKELVOApplication* primary = unit->GetApplicationObject();
  // The trigger group belongs to the unit's own application, so without one there is no trigger
  // group.
  unit->SetTriggerGroup(primary ? primary->Groups->GroupByAddress(trigger, true) : nullptr);
  // Has to stay last: the callback writes the parameters from the model, which must be completely
  // loaded by then.
  unit->ParametersAsRead.Remember(ModuleParameters(), [this] { WriteModuleParameters(); });
}

// Lists the parameters handed to ParametersAsRead, both after loading and when saving. The boolean
// ones are not among them, so they are written straight from the model. A new numeric or text
// parameter has to be added here to be treated like the others.
std::vector<TQVAAttribute*> TPU_GIMMarloAgent::ModuleParameters() {
  std::vector<TQVAAttribute*> parameters;
  for (const TPortParameters& P : Ports) {
    parameters.insert(parameters.end(), {P.ScaleFactorA, P.ScaleFactorB, P.DeltaT, P.InputType, P.Hysteresis, P.DeltaV,
                                         P.LibraryIndex, P.Units, P.UnitsMultiplier, P.Network, P.ChannelDescription,
                                         P.LibraryArray1, P.LibraryArray2});
    for (const TElementParameters& E : P.Elements)
      parameters.insert(parameters.end(), {E.Threshold, E.GroupAddress, E.Action, E.Level, E.Rate, E.Application});
  }
  parameters.insert(parameters.end(), {MeasurementApplicationID, BroadcastReloadHighByte, BroadcastReloadLowByte,
                                       DirectTimerReload, TriggerGroupAddress});
  return parameters;
}

// ---------------------------------------------------------------------------
// Save

void TPU_GIMMarloAgent::SavePort(TPU_GIMPort* Port, TPortParameters& P) {
  // The model holds doubles but the parameter takes a single, so digits beyond float precision are
  // lost.
  P.ScaleFactorA->SetAsString(SingleToReverseString(static_cast<float>(Port->GetScaleFactorA())));
  P.ScaleFactorB->SetAsString(SingleToReverseString(static_cast<float>(Port->GetScaleFactorB())));
  P.DeltaT->SetAsString(DeltaTToIntArray(Port->GetDeltaT()));
  P.InputType->SetAsInteger(Port->GetInputType());
  P.Hysteresis->SetAsInteger(FloatPercentageToByte(Port->GetHysteresis()));
  // Adding 0.5 before the cast rounds to the nearest byte: 50.20 percent gives 128.51 and so 128.
  P.DeltaV->SetAsInteger(static_cast<int32_t>(Port->GetDeltaV() * 255 / 100 + 0.5));
  P.LibraryIndex->SetAsInteger(Port->GetLibraryIndex());
  P.Units->SetAsInteger(UnitIndexToUnitID(Port->GetUnits()));
  // Keeps the low byte, so a negative multiplier is written in two's complement: -3 becomes 253.
  P.UnitsMultiplier->SetAsInteger(Port->GetUnitsMultiplier() & 0xFF);
  // A port without a network keeps the number the unit held of a network
  // the project lacks; one that never had any sends on the unit's own.
  auto* network = dynamic_cast<TKelvoNetwork*>(Port->Network->GetFlashObject());
  // The order of choice is the port's own network, then the remembered number, then the unit's
  // network, and 255 when there is none at all. Choosing a network in the project therefore
  // overrides a remembered number.
  if (!network && Port->GetNetworkNotInProject() >= 0) {
    P.Network->SetAsInteger(Port->GetNetworkNotInProject());
  } else {
    if (!network) network = PU_GIM()->GetNetwork();
    P.Network->SetAsInteger(network ? network->GetNetworkNumber() : NoAddress);
  }
  P.EnableFilter->SetAsBoolean(Port->GetEnableFilter());
  P.Broadcasting->SetAsBoolean(Port->GetBroadcasting());
  P.BankSwitch->SetAsBoolean(Port->GetBankSwitch());
  P.SingleLoad->SetAsBoolean(Port->GetSingleLoad());
  P.DirectLevel->SetAsBoolean(Port->GetDirectLevel());
  P.EventMessaging->SetAsBoolean(Port->GetEventMessaging());
  P.ChannelDescription->SetAsString(Port->GetChannelDescription());
  // The two calls cover items 0 to 127 and 128 to 255, and short tables are padded, so both
  // parameters are always written in full.
  P.LibraryArray1->SetAsString(CopyIntArray(Port->GetLibraryArray(), 0, LibraryHalf - 1));
  P.LibraryArray2->SetAsString(CopyIntArray(Port->GetLibraryArray(), LibraryHalf, 2 * LibraryHalf - 1));
}

void TPU_GIMMarloAgent::SaveElement(TPU_GIMPortElement* Element, TElementParameters& E) {
  E.Threshold->SetAsInteger(Element->GetThreshold());
  TKelvoGroup* group = Element->GetGroupAddress();
  // Without a group the address is written as 255.
  E.GroupAddress->SetAsString(group ? group->AsDecimalAddress() : "255");
  E.Action->SetAsInteger(Element->GetAction());
  // Only actions 0 to 2 are written; loading accepts any byte, so a 7 held by the model goes out
  // as 0.
  if (E.Action->AsInteger() < 0 || E.Action->AsInteger() > 2) E.Action->SetAsInteger(0);
  TKELVOApplication* application = Element->GetApplication();
  TLevel* selector = Element->GetActionSelector();
  // A chosen action selector takes precedence over the plain level, and its address is written in
  // the same parameter.
  E.Level->SetAsInteger(application && application->GetHasActionSelectors() && selector
                            ? selector->GetAddressAsInteger()
                            : Element->GetLevel());
  E.Rate->SetAsInteger(Element->GetRate());
  E.Application->SetAsInteger(ApplicationAsAddress(application));
}

void TPU_GIMMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
  WriteModuleParameters();
  // Comes after WriteModuleParameters, since it works on the parameters as just written from the
  // model.
  PU_GIM()->ParametersAsRead.KeepUnedited(ModuleParameters());
}

// Called from two places, before a save and through the callback given to Remember after a load,
// so it must do no more than copy the model into the parameters.
void TPU_GIMMarloAgent::WriteModuleParameters() {
  TPU_GIM* unit = PU_GIM();
  // Fills up missing ports and elements, as the loops below use fixed counts without checking for
  // null.
  unit->init();
  for (size_t p = 0; p < Ports.size(); ++p) {
    TPU_GIMPort* port = unit->GetPort(static_cast<int>(p));
    SavePort(port, Ports[p]);
    for (int e = 0; e < PU_GIMElementCount; ++e)
      SaveElement(port->GetElement(e), Ports[p].Elements[static_cast<size_t>(e)]);
  }
  MeasurementApplicationID->SetAsInteger(unit->GetMeasurementApplicationID());
  ClockGenEnable->SetAsBoolean(unit->GetClockEnabled());
  Burden->SetAsBoolean(unit->GetBurdenEnabled());
  // Split into two bytes like the delta time: 60 seconds are 600 tenths, hex 258, giving 2 and 88.
  // Intervals above 6553 seconds do not fit.
  const int32_t tenths = unit->GetBroadcastMinimumInterval() * 10;
  BroadcastReloadHighByte->SetAsInteger((tenths & 0xFF00) >> 8);
  BroadcastReloadLowByte->SetAsInteger(tenths & 0xFF);
  DirectTimerReload->SetAsInteger(unit->GetDirectLevelSampleRate());
  TriggerGroupAddress->SetAsInteger(GroupAsAddress(unit->GetTriggerGroup()));
}

void RegisterPU_GIMModel() {
  // Runs its body on the first call only, so the factories do not get the same type, agent and
  // verb twice.
  static const bool registered = [] {
    RegisterPU_GIMEnumerations();
    RegisterScalingLibrary();
    UnitTypeFactory().RegisterUnitType("PU_GIM", TPU_GIM::StaticClass(), "0", "9");
    MarloAgentFactory().RegisterAgent(TPU_GIM::StaticClass(), TPU_GIMMarloAgent::StaticClass());
    // The verb that AgentLoad answers with the raw readings alone.
    MarloAgentFactory().RegisterVerb(GetInputSignalsVerb);
    return true;
  }();
  (void)registered;
}
