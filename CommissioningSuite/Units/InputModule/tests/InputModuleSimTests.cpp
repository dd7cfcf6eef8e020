// The general input module read from and written to a unit whose parameters
// the server holds, through the program's own registrations: every port and
// element value and its server form, the refusal of values the unit cannot
// hold, the raw readings, and the event connection around a load or save.
#include <string>
#include <vector>

#include "InputModuleFixture.h"
#include "InputModuleModule.h"
#include "MarloAgentSimSupport.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TPU_GIMMarloAgent.h"
#include "QVA_TScalingLibrary.h"

namespace {

// Runs the unit's agent against a simulated server whose state is given as text: this installation
// followed by the units of the test. Start launches the simulator, registers the agents and builds
// the matching project; Loaded then fills a unit through StorageLoad, and Save sends it back. The
// checks compare the model after a load, or the parameter values and commands the simulator
// received. Because the received lines accumulate, a test clears them before the step it wants to
// observe.
const char* const InstallationFixture = R"(
project HOME status=loaded
network 253 state=ok interface=running
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
group 9 tag=Trigger
application 202 tag=TriggerControl
group 255 tag="<Unused>"
group 30 tag=Scenes
level 7 tag=Seven
)";

// Laid over the factory values by GimUnit; parameters not named here keep those. Several entries
// differ in bytes but mean the same in the model, or name something the project lacks, so that the
// save test can tell a value kept from a value worked out again. Port0_DeltaT and Port1_DeltaT,
// for example, both load as 30 seconds.
const TParams Programmed = {
    {"Port0_ScaleFactorA", "$40 $49 $0F $DB "},     {"Port1_ScaleFactorA", "$7F $C0 $00 $00 "},
    {"Port2_ScaleFactorB", "$3F $80 $00 $00 "},     {"Port0_DeltaT", "$FF $FF"},
    {"Port1_DeltaT", "$01 $2C"},                    {"Port2_DeltaT", "$00 $1E"},
    {"Port3_DeltaT", ""},                           {"Port0_InputType", "6"},
    {"Port0_Hysteresis", "13"},                     {"Port0_DeltaV", "128"},
    {"Port0_Units", "16"},                          {"Port1_Units", "255"},
    {"Port0_UnitsMultiplier", "253"},               {"Port0_LibraryIndex", "2"},
    {"Port1_Network", "253"},                       {"Port3_Network", "77"},
    {"Port0_Broadcasting", "1"},                    {"Port0_EventMessaging", "1"},
    {"Port0_ChannelDescription", "Tank level"},     {"Port0_LibraryArray1", "0 10 $05 20 " + Repeated("$FF", 124)},
    {"Port0_Element0_Application", "202"},          {"Port0_Element0_GroupAddress", "30"},
    {"Port0_Element0_Level", "7"},                  {"Port0_Element0_Threshold", "100"},
    {"Port0_Element1_Application", "136"},          {"Port0_Element1_GroupAddress", "12"},
    {"Port0_Element1_Level", "128"},                {"Port0_Element1_Rate", "4"},
    {"Port0_Element1_Action", "2"},                 {"Port0_Element2_Action", "3"},
    {"Port0_Element2_Application", "56"},           {"Port0_Element3_Application", "202"},
    {"Port0_Element3_GroupAddress", "30"},          {"Port0_Element3_Level", "8"},
    {"MeasurementApplicationID", "42"},             {"ClockGenEnable", "1"},
    {"BroadcastReloadHighByte", "40"},              {"BroadcastReloadLowByte", "0"},
    {"DirectTimerReload", "3"},                     {"TriggerGroupAddress", "9"}};

class InputModuleSim : public agentsim::TAgentSimTest {
protected:
  void Start(const std::string& Address, const std::string& Units) {
    RegisterInputModuleModel();
    StartSim(Address, InstallationFixture + Units);
    TMarloAgentFactory& program = MarloAgentFactory();
    // Takes over just the agents for TPU_GIM from the program's own factory, so the test runs with
    // the pairing of model and agent that the program registers.
    for (int i = 0; i < program.GetCount(); ++i)
      if (program.GetItem(i)->ModelClass == TPU_GIM::StaticClass())
        Agents.RegisterAgent(program.GetItem(i)->ModelClass, program.GetItem(i)->AgentClass);
    // Both networks of the fixture join the project, so Port1_Network 253 can be resolved to an
    // object while Port3_Network 77 cannot.
    Network = AddNetwork(AddProject("HOME"), 254);
    AddNetwork(Network->Project(), 253);
    Network->Project()->StorageLoad({"SetActive"});
    // The program knows the trigger group and its level the server has.
    Network->Applications->CheckAndCreate(202)->Groups->FindOrCreateGroupByAddress(30)->Levels->FindLevelByAddress(
        7, true);
  }
  TPU_GIM* Unit(int32_t Address) {
    auto* unit = PhysicalUnit<TPU_GIM>(Network, Address);
    EXPECT_NE(unit, nullptr) << Address;
    return unit;
  }
  // A null unit is passed on without a load, so the caller's ASSERT_NE ends the test instead of a
  // crash here.
  TPU_GIM* Loaded(int32_t Address) {
    TPU_GIM* unit = Unit(Address);
    if (unit) unit->StorageLoad({"ProgrammingParameters"});
    return unit;
  }
  // Clears the record first, so that what Set finds afterwards comes from this save and not from
  // the load before it.
  void Save(TKELVOUnit* Unit) {
    Sim->ClearReceivedLines();
    Unit->StorageSave({"ProgrammingParameters"});
  }
  // Looks up without creating, unlike CheckAndCreate, which is what lets a test prove that an
  // application was not made.
  TKELVOApplication* FindApplication(int32_t Address) { return Network->Applications->FindApplicationByAddress(Address); }

  TKelvoNetwork* Network = nullptr;
};

}  // namespace

TEST_F(InputModuleSim, ALoadFillsEveryPortElementAndUnitValue) {
  Start("127.0.24.1", GimUnit(30, Programmed));
  TPU_GIM* unit = Loaded(30);
  ASSERT_NE(unit, nullptr);
  TPU_GIMPort* port = unit->GetPort(0);
  // The four bytes are a single-precision float, high byte first, of about 3.1415927.
  // EXPECT_DOUBLE_EQ tolerates only a few units in the last place of a double, so this passes only
  // if the load shortens the value to 3.14159.
  EXPECT_DOUBLE_EQ(port->GetScaleFactorA(), 3.14159);
  EXPECT_EQ(unit->GetPort(1)->GetScaleFactorA(), 0);  // not a number
  EXPECT_EQ(unit->GetPort(2)->GetScaleFactorB(), 1);
  EXPECT_EQ(port->GetDeltaT(), 30);
  EXPECT_EQ(unit->GetPort(1)->GetDeltaT(), 30);
  EXPECT_EQ(unit->GetPort(2)->GetDeltaT(), 3);
  EXPECT_EQ(unit->GetPort(3)->GetDeltaT(), 0);
  EXPECT_EQ(port->GetInputType(), itr4to20mA);
  // A byte is held as a percentage of 255 with one decimal: 13 * 100 / 255 = 5.098 gives 5.1, and
  // 128 gives 50.2 for DeltaV below.
  EXPECT_DOUBLE_EQ(port->GetHysteresis(), 5.1);
  EXPECT_DOUBLE_EQ(port->GetDeltaV(), 50.2);
  EXPECT_EQ(port->GetUnits(), utgLux);
  EXPECT_EQ(unit->GetPort(1)->GetUnits(), utgCUSTOM);
  EXPECT_EQ(unit->GetPort(2)->GetUnits(), utgNONE);
  // The multiplier is a signed exponent in one byte: 253 - 256 = -3.
  EXPECT_EQ(port->GetUnitsMultiplier(), -3);
  EXPECT_EQ(port->GetLibraryIndex(), 2);
  EXPECT_EQ(port->Network->GetFlashObject(), Network);
  ASSERT_NE(unit->GetPort(1)->Network->GetFlashObject(), nullptr);
  EXPECT_EQ(dynamic_cast<TKelvoNetwork*>(unit->GetPort(1)->Network->GetFlashObject())->GetNetworkNumber(), 253);
  // No network 77 in the project: the port keeps the number, not the unit's own network.
  EXPECT_EQ(unit->GetPort(3)->Network->GetFlashObject(), nullptr);
  EXPECT_EQ(unit->GetPort(3)->GetNetworkNotInProject(), 77);
  EXPECT_EQ(port->GetNetworkNotInProject(), -1);
  EXPECT_TRUE(port->GetBroadcasting());
  EXPECT_TRUE(port->GetEventMessaging());
  EXPECT_FALSE(port->GetBankSwitch());
  EXPECT_EQ(port->GetChannelDescription(), "Tank level");
  // The two halves are joined with a blank into 256 items, 4 + 124 + 128, and an item keeps its
  // written form: $05 is not turned into 5.
  EXPECT_EQ(port->GetLibraryArray(), "0 10 $05 20 " + Repeated("$FF", 124) + " " + Repeated("$FF", 128));

  TPU_GIMPortElement* trigger = port->GetElement(0);
  EXPECT_EQ(trigger->GetThreshold(), 100);
  ASSERT_NE(trigger->GetApplication(), nullptr);
  EXPECT_EQ(trigger->GetApplication()->GetAddressAsInteger(), 202);
  ASSERT_NE(trigger->GetActionSelector(), nullptr);
  // The selector is the level object with address 7 in group 30 of application 202, which Start
  // created; the load finds it by the element's level number.
  EXPECT_EQ(trigger->GetActionSelector()->GetAddressAsInteger(), 7);
  EXPECT_EQ(port->GetElement(3)->GetActionSelector(), nullptr);  // the group has no level 8

  // An application and group the project does not have yet are made.
  TPU_GIMPortElement* heating = port->GetElement(1);
  ASSERT_NE(heating->GetApplication(), nullptr);
  EXPECT_EQ(heating->GetApplication()->GetAddressAsInteger(), 136);
  ASSERT_NE(heating->GetGroupAddress(), nullptr);
  EXPECT_EQ(heating->GetGroupAddress()->GetAddressAsInteger(), 12);
  // The group must hang under the application just made, not under a group 12 of some other
  // application.
  EXPECT_EQ(heating->GetGroupAddress()->GetApplication(), heating->GetApplication());
  EXPECT_EQ(heating->GetLevel(), 128);
  EXPECT_EQ(heating->GetRate(), 4);
  EXPECT_EQ(heating->GetAction(), 2);
  EXPECT_EQ(port->GetElement(2)->GetAction(), 3);
  // 255 is no application, and then no group.
  EXPECT_EQ(port->GetElement(4)->GetApplication(), nullptr);
  EXPECT_EQ(port->GetElement(4)->GetGroupAddress(), nullptr);
  // A load that treated 255 as an ordinary number would have left an application 255 in the
  // network.
  EXPECT_EQ(FindApplication(255), nullptr);

  EXPECT_EQ(unit->GetMeasurementApplicationID(), 42);
  EXPECT_TRUE(unit->GetClockEnabled());
  EXPECT_FALSE(unit->GetBurdenEnabled());
  // High byte 40 and low byte 0 make 40 * 256 + 0 = 10240 tenths of a second, so 1024 seconds.
  EXPECT_EQ(unit->GetBroadcastMinimumInterval(), 1024);
  EXPECT_EQ(unit->GetDirectLevelSampleRate(), 3);
  ASSERT_NE(unit->GetTriggerGroup(), nullptr);
  EXPECT_EQ(unit->GetTriggerGroup()->GetAddressAsInteger(), 9);
}

// Loads first, then changes some values and leaves others alone, so one save covers both edited
// values and those that must go back unchanged.
TEST_F(InputModuleSim, ASaveWritesTheModelInTheUnitsOwnForms) {
  Start("127.0.24.2", GimUnit(30, Programmed));
  TPU_GIM* unit = Loaded(30);
  ASSERT_NE(unit, nullptr);
  TPU_GIMPort* port = unit->GetPort(0);
  port->SetScaleFactorA(1.0);
  // Six items are fewer than the table holds; the checks below show the save filling the rest.
  port->SetLibraryArray("1 2 3 4 5 6");
  port->GetElement(0)->SetLevel(99);  // the action selector wins
  unit->GetPort(1)->SetNetwork(nullptr);
  unit->GetPort(2)->SetUnits(utgNONE);
  unit->GetPort(2)->SetDeltaT(1024);
  unit->GetPort(2)->SetUnitsMultiplier(-4);
  unit->SetTriggerGroup(nullptr);
  Save(unit);

  // The blank at the end belongs to the unit's form of a scale factor and is compared too.
  EXPECT_EQ(Set("Port0_ScaleFactorA"), "$3F $80 $00 $00 ");
  // What the model holds only by its meaning goes back as the unit held it
  // while unedited: "never programmed" (30 s), a command the module lacks,
  // a network the project lacks.
  EXPECT_EQ(Set("Port0_DeltaT"), "$FF $FF");
  EXPECT_EQ(Set("Port0_Element2_Action"), "3");
  EXPECT_EQ(Set("Port3_Network"), "77");
  EXPECT_EQ(Set("Port2_DeltaT"), "$28 $00");
  // The rounded percentage still leads back to the original byte: 5.1 * 255 / 100 = 13.005 gives
  // 13, and 50.2 gives 128.01, so 128.
  EXPECT_EQ(Set("Port0_Hysteresis"), "13");
  EXPECT_EQ(Set("Port0_DeltaV"), "128");
  EXPECT_EQ(Set("Port0_Units"), "16");
  EXPECT_EQ(Set("Port2_Units"), "254");
  EXPECT_EQ(Set("Port0_UnitsMultiplier"), "253");
  // -4 goes out as 256 - 4 = 252, the reverse of the 253 that loaded as -3.
  EXPECT_EQ(Set("Port2_UnitsMultiplier"), "252");
  EXPECT_EQ(Set("Port0_InputType"), "6");
  EXPECT_EQ(Set("Port1_Network"), "254");  // a port without network sends on the unit's
  // The 6 given items and 122 fillers make up the 128 of the first half; the second half is all
  // filler, so the old table leaves no remains.
  EXPECT_EQ(Set("Port0_LibraryArray1"), "1 2 3 4 5 6 " + Repeated("$FF", 122));
  EXPECT_EQ(Set("Port0_LibraryArray2"), Repeated("$FF", 128));
  EXPECT_EQ(Set("Port0_ChannelDescription"), "Tank level");
  // The 99 set above is not sent: while a selector is present, its address 7 is the level.
  EXPECT_EQ(Set("Port0_Element0_Level"), "7");
  EXPECT_EQ(Set("Port0_Element0_Application"), "202");
  EXPECT_EQ(Set("Port0_Element0_GroupAddress"), "30");
  EXPECT_EQ(Set("Port0_Element1_Level"), "128");
  EXPECT_EQ(Set("BroadcastReloadHighByte"), "40");
  EXPECT_EQ(Set("BroadcastReloadLowByte"), "0");
  // No trigger group is written as 255, the same number the factory unit carries.
  EXPECT_EQ(Set("TriggerGroupAddress"), "255");
  EXPECT_EQ(Set("MeasurementApplicationID"), "42");

  // What was saved reads back.
  unit->StorageLoad({"ProgrammingUnlock"});
  // Loading again replaces the model's values with those the server now holds, so the checks below
  // cover the way out and the way back together.
  unit->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(unit->GetBroadcastMinimumInterval(), 1024);
  EXPECT_EQ(unit->GetPort(2)->GetDeltaT(), 1024);
  EXPECT_EQ(unit->GetPort(2)->GetUnitsMultiplier(), -4);
  EXPECT_EQ(unit->GetPort(0)->GetScaleFactorA(), 1);
  EXPECT_DOUBLE_EQ(unit->GetPort(0)->GetHysteresis(), 5.1);
}

// A load has to check its values before it touches the model or the network. Each case spoils one
// parameter of an otherwise good unit, and the test then looks for traces of the good ones.
TEST_F(InputModuleSim, ValuesTheUnitCannotHoldFailTheLoadBeforeAnythingChanges) {
  struct TCase {
    const char* Name;
    const char* Value;
  };
  // One item more than a half can hold. The string has to outlive cases, which keeps just the
  // pointer from c_str().
  const std::string LongList = Repeated("1", 129);
  // Covers numbers outside a byte on either side, numbers inside a byte that the parameter does
  // not know, such as unit 100, and text that is no number. Unit 100 is refused here although
  // UnitIDToUnitIndex by itself maps it to "no units".
  const std::vector<TCase> cases = {
      {"Port0_Hysteresis", "256"},           {"Port1_DeltaV", "-1"},
      {"Port2_Units", "100"},                {"Port3_UnitsMultiplier", "300"},
      {"Port0_InputType", "11"},             {"Port0_LibraryIndex", "999"},
      {"Port0_Network", "abc"},              {"Port1_DeltaT", "$01 x"},
      {"Port1_DeltaT", "$01 $1FF"},          {"Port0_LibraryArray1", "1 2 zz"},
      {"Port0_LibraryArray2", "1 2 300"},    {"Port3_LibraryArray1", LongList.c_str()},
      {"Port0_Element7_Threshold", "256"},   {"Port2_Element0_Application", "1000"},
      {"Port1_Element3_GroupAddress", "-5"}, {"TriggerGroupAddress", "400"},
      {"BroadcastReloadLowByte", "x"},       {"DirectTimerReload", "256"},
  };
  // One unit per case, addressed from 40 upwards, so 18 cases take 40 to 57. Besides its bad value
  // a unit carries a good application 150, group 3 and a rate of 3 seconds, which would show in
  // the model if a load applied anything before refusing.
  std::string units;
  for (size_t i = 0; i < cases.size(); ++i)
    units += GimUnit(static_cast<int32_t>(40 + i),
                     {{cases[i].Name, cases[i].Value},
                      {"Port0_Element5_Application", "150"},
                      {"Port0_Element5_GroupAddress", "3"},
                      {"Port0_DeltaT", "$00 $1E"}});
  Start("127.0.24.3", units);
  for (size_t i = 0; i < cases.size(); ++i) {
    TPU_GIM* unit = Unit(static_cast<int32_t>(40 + i));
    ASSERT_NE(unit, nullptr);
    try {
      unit->StorageLoad({"ProgrammingParameters"});
      ADD_FAILURE() << cases[i].Name << "=" << cases[i].Value << " was taken";
    } catch (const EMarloUnitParameterFormatError& e) {
      // The message has to name the parameter, otherwise the user could not tell which of the
      // unit's many values was refused.
      EXPECT_NE(e.Message.find(cases[i].Name), std::string::npos) << e.Message;
    }
    // 0 is the rate of a model not yet loaded; 3 here would mean the good $00 $1E had been
    // applied.
    EXPECT_EQ(unit->GetPort(0)->GetDeltaT(), 0) << cases[i].Name;
    EXPECT_EQ(unit->GetPort(0)->GetElement(5)->GetApplication(), nullptr) << cases[i].Name;
    // The units share one network, so an application made by an earlier refused load would also be
    // found in later rounds.
    EXPECT_EQ(FindApplication(150), nullptr) << cases[i].Name;
    unit->StorageLoad({"ProgrammingUnlock"});
  }
}

// Channels count from 1 on the server and ports from 0 in the model, so "live 1" is port 0.
// Channel 3 has no reading and channel 4 holds text; both must end as -1.
TEST_F(InputModuleSim, RawReadingsAreReadAfterTheUnitSamplesItsInputs) {
  Start("127.0.24.4", GimUnit(30) + "live 1/RawValue=10\nlive 2/RawValue=200\nlive 4/RawValue=abc\n");
  TPU_GIM* unit = Unit(30);
  ASSERT_NE(unit, nullptr);
  Sim->ClearReceivedLines();
  unit->StorageLoad({GetInputSignalsVerb});
  const std::vector<std::string> sent = Commands();
  // The order matters: the unit is told to sample its inputs first, since values fetched before
  // that would be from an earlier sample.
  const std::vector<std::string> expected = {"do 254/p/30 readrawvalues", "get 254/p/30/1 RawValue",
                                             "get 254/p/30/2 RawValue", "get 254/p/30/3 RawValue",
                                             "get 254/p/30/4 RawValue"};
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(unit->GetPort(0)->GetAmbientInputSignal(), 10);
  EXPECT_EQ(unit->GetPort(1)->GetAmbientInputSignal(), 200);
  EXPECT_EQ(unit->GetPort(2)->GetAmbientInputSignal(), -1);  // the server has none
  EXPECT_EQ(unit->GetPort(3)->GetAmbientInputSignal(), -1);  // no number

  // A refused read changes no reading.
  struct TCase {
    const char* Reply;
    const char* Message;
  };
  // For 401 the exception carries the text after "Bad object: "; for 408 and 402 its message is
  // empty.
  for (const TCase& c : std::vector<TCase>{{"401 Bad object: Unit not found", "Unit not found"},
                                           {"408 Operation failed: no answer", ""},
                                           {"402 Operation not supported: readrawvalues", ""}}) {
    // Drops the override of the previous round before the next reply is installed.
    Sim->ClearHooks();
    Sim->OverrideReply("readrawvalues", {std::string("[{id}] ") + c.Reply}, 1);
    try {
      unit->StorageLoad({GetInputSignalsVerb});
      ADD_FAILURE() << c.Reply;
    } catch (const EMarloCommand& e) {
      EXPECT_EQ(e.Message, c.Message) << c.Reply;
    }
    // 200 is left from the successful read above, so a refusal must not reset the readings to -1
    // either.
    EXPECT_EQ(unit->GetPort(1)->GetAmbientInputSignal(), 200) << c.Reply;
  }
}

// Counts event connections around each operation: one closed and one opened for a load or save of
// parameters, also when the load fails.
TEST_F(InputModuleSim, ALoadOrSaveOnTheUnitClosesTheEventConnectionAndReopensIt) {
  // Unit 31 carries a hysteresis above 255, so its load raises an exception while the event
  // connection is closed.
  Start("127.0.24.5", GimUnit(30) + GimUnit(31, {{"Port0_Hysteresis", "300"}}));
  TMarloCommunicator* marlo = Communicator();
  // The first event connection must be up before counting starts; if it arrived later, it would be
  // counted with those of the first load.
  ASSERT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, std::chrono::seconds(5)));
  TPU_GIM* unit = Unit(30);
  ASSERT_NE(unit, nullptr);

  Sim->ClearReceivedLines();
  unit->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(EventConnections({1, 1}), std::make_pair(1, 1));
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());

  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(EventConnections({1, 1}), std::make_pair(1, 1));
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());

  TPU_GIM* broken = Unit(31);
  ASSERT_NE(broken, nullptr);
  Sim->ClearReceivedLines();
  EXPECT_THROW(broken->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
  // The connection has to come back on the exception path too, or one bad unit would leave the
  // program without events.
  EXPECT_EQ(EventConnections({1, 1}), std::make_pair(1, 1));
  EXPECT_TRUE(marlo->GetConnectedEventPortOnly());

  // Raw readings leave it alone.
  Sim->ClearReceivedLines();
  unit->StorageLoad({GetInputSignalsVerb});
  // Zero connections cannot be waited for, so the check allows 300 ms in which an unwanted one
  // could appear.
  EXPECT_EQ(EventConnections({0, 0}, std::chrono::milliseconds(300)), std::make_pair(0, 0));
}
