// The unit-type factory, "UnitTypes.ini" beside the program, the node-manager
// registry and the server's unit catalogue.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "BusModelTestSupport.h"
#include "Commands/MarloCommand.h"
#include "Commands/TmrcGeneric.h"
#include "MarloSim.h"
#include "QVA_Log.h"
#include "QVA_THIF.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TUnitNodeManagerFactory.h"

using namespace busmodel;
using namespace std::chrono_literals;

namespace {

// The two pad classes behave alike and differ only in their class reference, so comparing
// ClassType() tells which registration the factory chose.
class TTestPad : public TKELVOUnit {
  QVA_CLASS(TTestPad, TKELVOUnit)
public:
  using TKELVOUnit::TKELVOUnit;
};
QVA_UNIT_CONSTRUCTOR(TTestPad);

class TTestPadV2 : public TKELVOUnit {
  QVA_CLASS(TTestPadV2, TKELVOUnit)
public:
  using TKELVOUnit::TKELVOUnit;
};
QVA_UNIT_CONSTRUCTOR(TTestPadV2);

// A plain TObject is enough here, because the tests only compare the class reference held by the
// registry.
class TTestNodeManager : public TObject {
  QVA_CLASS(TTestNodeManager, TObject)
};

// Each test run has its own program folder for "UnitTypes.ini".
class UnitTypes : public BusModel {
protected:
  // The base fixture is set up first, then the program data folder is pointed at an empty folder,
  // so a test starts without a "UnitTypes.ini" unless it writes one.
  void SetUp() override {
    BusModel::SetUp();
    // The test's name and the process id both go into the folder name, so tests running side by
    // side in separate processes don't read each other's file.
    Folder = std::filesystem::temp_directory_path() /
             ("kelvo-unittypes-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
              "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder);
    SetProgramDataFolder(Folder.string());
  }
  // The program data folder is reset before the folder is deleted. Sim is null in the tests that
  // never call Connect; where it exists it is stopped before the base fixture is taken down.
  void TearDown() override {
    SetProgramDataFolder(std::string());
    // With an error code, remove_all reports a failure instead of throwing, so the server is still
    // stopped and the base still torn down.
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
    if (Sim) Sim->Stop();
    BusModel::TearDown();
  }
  // The temporary stream is closed at the end of the statement, so the whole text is on disk when
  // the caller goes on. Binary mode keeps "\r\n" exactly as given.
  void WriteIni(const std::string& Text) {
    std::ofstream(Folder / "UnitTypes.ini", std::ios::binary) << Text;
  }
  // One trailing "\r" is taken off each line, so expectations hold for either line ending. A final
  // newline adds no extra empty line, and a missing file gives an empty list.
  std::vector<std::string> IniLines() {
    std::ifstream in(Folder / "UnitTypes.ini", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  // The fixture is loaded and the server started before the client connects. Both ends need the
  // same address and TLS switched off, or the connection does not come about.
  void Connect(const std::string& Address, const std::string& Fixture) {
    marlosim::Options options;
    options.Address = Address;
    options.EnableTls = false;
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->LoadFixtureText(Fixture);
    Sim->Start();
    WorkSpace->Communicator->SetHost(Address);
    WorkSpace->Communicator->UseTLS = false;
    ASSERT_EQ(WorkSpace->Communicator->Connect(true), TMarloCommunicator::crConnected);
  }

  std::filesystem::path Folder;
  std::unique_ptr<marlosim::Server> Sim;
};

}  // namespace

// Three registrations of one code overlap on purpose. The last one covers 0 to 9 and would fit
// every firmware in the table below, so the results show that the order of registration decides.
TEST_F(UnitTypes, FirstRegistrationWhoseRangeHoldsTheFirmwareDecides) {
  TUnitTypeFactory& f = UnitTypeFactory();
  f.RegisterUnitType("tpad4", TTestPad::StaticClass(), "0", "1.4.91");
  f.RegisterUnitType("TPAD4", TTestPadV2::StaticClass(), "1.4.92", "9");
  f.RegisterUnitType("TPAD4", TKELVOUnit::StaticClass(), "0", "9");
  // The code was first registered as "tpad4" and looked up as "tPaD4": the factory stores it in
  // upper case and IndexOf ignores case.
  EXPECT_EQ(f.GetItem(f.IndexOf("tPaD4"))->UnitType, "TPAD4");

  struct Case {
    const char* Firmware;
    TClass Class;
  };
  // Both ends of a range belong to it: 1.4.91 still gets the first class and 1.4.92 already the
  // second. "9.0" counts as equal to the upper limit "9", so it is not beyond the range.
  for (const Case& c : {Case{"1.0", TTestPad::StaticClass()}, Case{"1.4.91", TTestPad::StaticClass()},
                        Case{"1.4.92", TTestPadV2::StaticClass()}, Case{"4.1.00", TTestPadV2::StaticClass()},
                        Case{"9.0", TTestPadV2::StaticClass()}}) {
    // The caller owns the unit that GetUnit makes and has to free it.
    TKELVOUnit* unit = f.GetUnit("tpad4", c.Firmware);
    EXPECT_EQ(unit->ClassType(), c.Class) << c.Firmware;
    EXPECT_EQ(unit->GetWorkSpace(), WorkSpace.get());
    unit->Free();
  }
  // Beyond every range: nothing is registered for it.
  TKELVOUnit* newer = f.GetUnit("TPAD4", "10.0");
  // This also shows that version parts are compared as numbers. As text, "10.0" would sort before
  // "9" and fall into the 0 to 9 range.
  EXPECT_TRUE(QVAIs<TKelvoUnitGeneric>(newer));
  newer->Free();
  TKELVOUnit* unknown = f.GetUnit("xyz", "1.0");
  EXPECT_TRUE(QVAIs<TKelvoUnitGeneric>(unknown));
  // A generic unit keeps the code it was asked for, in upper case.
  EXPECT_EQ(unknown->GetUnitType(), "XYZ");
  unknown->Free();

  // Unlike IndexOf, this lookup is case-sensitive: the lower-case code finds nothing although
  // firmware 1.0 lies in the first range.
  EXPECT_EQ(f.UnitTypeRegIdxByTypeDescAndFirmware("tpad4", "1.0"), -1);
  // IndexOf gives the first of the three neighbouring registrations. Firmware 2.0 is past that
  // one's 1.4.91, so the answer is the next index.
  EXPECT_EQ(f.UnitTypeRegIdxByTypeDescAndFirmware("TPAD4", "2.0"), f.IndexOf("TPAD4") + 1);

  // A unit needs a workspace to belong to, so even a registered type is refused without one.
  f.SetWorkSpace(nullptr);
  EXPECT_THROW(f.GetUnit("TPAD4", "1.0"), EAssertionFailed);
}

// The first run finds no file and writes the template, the second reads that template back. The
// count is taken before both, so a registration made by either would show.
TEST_F(UnitTypes, MissingIniFileIsCreatedWithTheTemplate) {
  const int before = UnitTypeFactory().GetCount();
  TRegisterExtraUnits registrar;
  EXPECT_EQ(registrar.GetUnitTypeIniFileName(), (Folder / "UnitTypes.ini").string());
  registrar.RegisterTypeCompatibleUnits();
  // The section header comes last, so a user can append assignments straight below it.
  EXPECT_EQ(IniLines(),
            (std::vector<std::string>{
                "; Please be careful when assigning one unit type to another. If a unit type is assigned",
                "; to an incompatible unit type, unit failure may result when attempting to save programming.",
                "; Unit Type can be assigned to another unit type using this syntax:",
                "; <Unit Type 1>,<Firmware Version 1>=<Unit Type 2>,<Firmware Version 2>",
                "; where <Firmware Version> is optional.", "; Examples of type assignment:",
                "; PCTEST,4.1.00=HIFNT4,4.1.00", "; MYPAD4=PADM4", "", "[Type Compatibility]"}));
  EXPECT_EQ(UnitTypeFactory().GetCount(), before);
  // Read again, the template's examples are comments and register nothing.
  registrar.RegisterTypeCompatibleUnits();
  EXPECT_EQ(UnitTypeFactory().GetCount(), before);
}

// Each ini line tries one form of the assignment: no firmware, a range, a single version, a
// lower-case target and an unknown target. PADM4 has two ranges with different classes, so the
// class an alias receives shows which registration it was taken from.
TEST_F(UnitTypes, IniAliasesTakeTheClassAndNodeManagerOfAKnownType) {
  TUnitTypeFactory& f = UnitTypeFactory();
  f.RegisterUnitType("PADM4", TTestPad::StaticClass(), "0", "1.4.91");
  f.RegisterUnitType("PADM4", TTestPadV2::StaticClass(), "1.4.92", "9");
  UnitNodeManagerFactory().RegisterNodeManager("PADM4", TTestNodeManager::StaticClass());
  // The section is found although its name is in lower case here and in mixed case in the
  // template.
  WriteIni(
      "; comment\r\n[Other]\r\nIGNORED=PADM4\r\n[type compatibility]\r\nMYCODE=PADM4\r\n"
      "MYCODE2,1.0,2.0=PADM4,1.5\r\nPCTEST,4.1.00=PADM4\r\nLOWER=padm4,1.5\r\nNOTHING=NOSUCH\r\n");
  RegisterExtraUnits(nullptr);

  // Without a firmware on either side the alias takes the class of the first PADM4 registration.
  // Its limits are 0 to 9, though, not that registration's 0 to 1.4.91.
  TUnitTypeRegistration* r = f.GetItem(f.IndexOf("MYCODE"));
  EXPECT_EQ(r->UnitClass, TTestPad::StaticClass());
  EXPECT_EQ(r->MinFirmware, "0");
  EXPECT_EQ(r->MaxFirmware, "9");
  // Two versions on the left become the alias's own limits. The 1.5 on the right picks the target:
  // it lies above 1.4.91, so the second registration and its class are used.
  r = f.GetItem(f.IndexOf("MYCODE2"));
  EXPECT_EQ(r->UnitClass, TTestPadV2::StaticClass());
  EXPECT_EQ(r->MinFirmware, "1.0");
  EXPECT_EQ(r->MaxFirmware, "2.0");
  // A single version on the left is the upper limit and the lower one stays empty. An empty lower
  // limit lets 0.1 through, while 4.1.1 is above 4.1.00 and is refused.
  r = f.GetItem(f.IndexOf("PCTEST"));
  EXPECT_EQ(r->MinFirmware, "");
  EXPECT_EQ(r->MaxFirmware, "4.1.00");
  EXPECT_TRUE(r->FirmwareWithinLimits("0.1"));
  EXPECT_FALSE(r->FirmwareWithinLimits("4.1.1"));
  // The firmware form needs the known code in upper case.
  EXPECT_EQ(f.IndexOf("LOWER"), -1);
  // An unknown target registers nothing, and neither does a line in another section, even when its
  // target is known.
  EXPECT_EQ(f.IndexOf("NOTHING"), -1);
  EXPECT_EQ(f.IndexOf("IGNORED"), -1);

  TKELVOUnit* unit = f.GetUnit("mycode2", "1.5");
  EXPECT_EQ(unit->ClassType(), TTestPadV2::StaticClass());
  unit->Free();
  TUnitNodeManagerFactory& nm = UnitNodeManagerFactory();
  // The alias is entered in the node-manager registry too. ASSERT is used because the index is
  // passed to GetItem next.
  ASSERT_GE(nm.IndexOf("mycode"), 0);
  EXPECT_EQ(nm.GetItem(nm.IndexOf("MYCODE"))->NodeManagerClass, TTestNodeManager::StaticClass());
  EXPECT_EQ(nm.IndexOf("NOTHING"), -1);
  // Valid indexes end at the count minus one; the count itself is already refused.
  EXPECT_THROW(nm.GetItem(nm.GetCount()), EListError);
}

// Follows one catalogue from the server into the unit list, the type factory, the node-manager
// registry and the ini file, then loads it again to show that nothing is entered twice.
TEST_F(UnitTypes, ServerCatalogueAddsItsInterfaceTypes) {
  // PADM4 and PADM6 share a spec file, RELAY4 has none, and INT_ZED is the only interface. The
  // compatibility and registration checks below rest on these differences.
  Connect("127.0.0.150", R"(
catalogue PADM4 spec=pad4.spec min=0 max=9 family=Keys category="Input Units" catalog=KP4 description="Four key pad"
catalogue PADM6 spec=pad4.spec min=1.0 max=9 family=Keys category="Input Units" catalog=KP6
catalogue INT_ZED spec=int.spec min=1.0 max=2.0 family=Interfaces category=Interfaces catalog=IZ
catalogue RELAY4 spec="" min=0 max=9 family=Relays category="Output Units" catalog=R4
project HOME status=loaded
)");
  TMarloUnitCatalog* catalog = Installation->GetUnitCatalog();
  const int registeredBefore = UnitTypeFactory().GetCount();
  // This class reference is global and is read during the load, so it has to be set beforehand. It
  // is put back to null further down so that later tests don't inherit it.
  PCInterfaceNodeManagerClass() = TTestNodeManager::StaticClass();
  catalog->LoadFromMarlo();
  EXPECT_TRUE(Sim->WaitForLine(R"(\]pp get_unit_catalog $)", 1s));

  // Later checks use fixed indexes, which follow the order of the fixture lines: PADM6 is 1 and
  // INT_ZED is 2.
  ASSERT_EQ(catalog->Units->GetCount(), 4);
  EXPECT_TRUE(catalog->IsSupported("padm4"));
  EXPECT_EQ(catalog->IndexOfByCode("INT_ZED"), 2);
  EXPECT_EQ(catalog->GetDescriptionForUnitType("PADM4", "KP4"), "Four key pad");
  EXPECT_EQ(catalog->GetFamilyForUnitType("RELAY4"), "Relays");
  EXPECT_EQ(catalog->GetCategoryForUnitType("RELAY4"), "Output Units");
  EXPECT_EQ(catalog->GetCalculator()->MaxSupplyCurrent->asFloat(), 2000);
  EXPECT_EQ(catalog->FileVersion->GetAsString(), "1");
  // Same unit spec file: compatible; no spec file: compatible with nothing.
  EXPECT_TRUE(catalog->AreCompatible("PADM4", "1.0", "padm6", "2.0"));
  // The spec files match, but PADM6 starts at firmware 1.0, so 0.5 lies outside its range and the
  // pair is refused.
  EXPECT_FALSE(catalog->AreCompatible("PADM4", "1.0", "PADM6", "0.5"));
  EXPECT_FALSE(catalog->AreCompatible("RELAY4", "1.0", "RELAY4", "1.0"));
  EXPECT_EQ(catalog->Units->FindUnitByCatalogCode("kp6"), catalog->Units->GetItem(1));

  TUnitTypeFactory& f = UnitTypeFactory();
  ASSERT_GE(f.IndexOf("INT_ZED"), 0);
  TUnitTypeRegistration* r = f.GetItem(f.IndexOf("INT_ZED"));
  // The interface type gets a stock interface class, with the limits the catalogue gave.
  EXPECT_EQ(r->UnitClass, THIF4NoBurden::StaticClass());
  EXPECT_EQ(r->MinFirmware, "1.0");
  EXPECT_EQ(r->MaxFirmware, "2.0");
  TUnitNodeManagerFactory& nm = UnitNodeManagerFactory();
  ASSERT_GE(nm.IndexOf("int_zed"), 0);
  EXPECT_EQ(nm.GetItem(nm.IndexOf("INT_ZED"))->NodeManagerClass, TTestNodeManager::StaticClass());
  PCInterfaceNodeManagerClass() = nullptr;
  TKELVOUnit* unit = f.GetUnit("INT_ZED", "1.5");
  EXPECT_TRUE(QVAIs<THIF4NoBurden>(unit));
  unit->Free();
  // Only the interface type was registered.
  EXPECT_EQ(f.GetCount(), registeredBefore + 1);
  EXPECT_EQ(f.IndexOf("RELAY4"), -1);
  // The load also wrote the compatibility file for the user.
  EXPECT_EQ(IniLines().size(), 10u);

  // A second load finds the interface type registered and adds nothing.
  const int registrations = f.GetCount(), managers = nm.GetCount();
  // The list is replaced, not extended: four units before, four after.
  catalog->LoadFromMarlo();
  EXPECT_EQ(catalog->Units->GetCount(), 4);
  EXPECT_EQ(f.GetCount(), registrations);
  EXPECT_EQ(nm.GetCount(), managers);

  // Units of a placed network ask the installation's catalogue.
  TKelvoNetwork* network = AddNetwork(254);
  // Firmware 1.0 and 2.0 both lie in the ranges the catalogue gives for these two types, so the
  // shared spec file decides.
  TKELVOUnit* pad4 = AddUnit(network, 2, "PADM4");
  pad4->SetFirmwareVersion("1.0");
  TKELVOUnit* pad6 = AddUnit(network, 3, "PADM6");
  pad6->SetFirmwareVersion("2.0");
  EXPECT_TRUE(pad4->IsCompatibleWith(pad6));
}

// Checks how one catalogue entry is read: title text split into fields, alternative numbers turned
// into entries of their own, and sub-units reached by code.
TEST_F(UnitTypes, CatalogueTitlesAndAlternativeNumbers) {
  Connect("127.0.0.151", "project HOME status=loaded\ncatalogue PADM4 min=0 max=9\n");
  // The handwritten XML replaces what the fixture would give, so PADM4 doesn't show up in the
  // list. It has to be in place before the load.
  Sim->WithState([](marlosim::Installation& i) {
    i.CatalogueXmlOverride =
        "<UnitCatalog><Units>"
        "<Unit><UnitCode>X</UnitCode><UnitTitle>Family=Dimmers; Category=Output Units</UnitTitle>"
        "<CatalogNumber>D1</CatalogNumber><AlternativeCatalogNumbers>A1;B2</AlternativeCatalogNumbers>"
        "<FirmwareRevisions><FirmwareRevision><UnitType>DIM4</UnitType><MinVersion>0</MinVersion>"
        "<MaxVersion>9</MaxVersion><IsDefault>True</IsDefault></FirmwareRevision></FirmwareRevisions>"
        "<SubUnits><Unit><UnitCode>SUB</UnitCode><UnitTitle>hideincatalog=TRUE</UnitTitle></Unit></SubUnits>"
        "</Unit></Units></UnitCatalog>";
  });
  TMarloUnitCatalog* catalog = Installation->GetUnitCatalog();
  catalog->LoadFromMarlo();
  // One unit with the alternatives "A1;B2" makes three entries: D1, A1 and B2. The sub-unit is not
  // counted among them.
  ASSERT_EQ(catalog->Units->GetCount(), 3);
  TUnitType* dimmer = catalog->Units->GetItem(0);
  // The unit type of the firmware revision wins over the unit's own code "X".
  EXPECT_EQ(dimmer->UnitCode->GetAsString(), "DIM4");
  EXPECT_EQ(dimmer->Family->GetAsString(), "Dimmers");
  EXPECT_EQ(dimmer->Category->GetAsString(), "Output Units");
  // The hide flag stands in the sub-unit's title and does not spread to its parent.
  EXPECT_FALSE(dimmer->HideInCatalog->AsBoolean());
  EXPECT_EQ(dimmer->GetDefaultFirmwareRevision(), "0");
  EXPECT_EQ(catalog->Units->GetDefaultFirmwareForType("dim4"), "0");
  // A type that is not in the catalogue gets "1.00" rather than an empty version.
  EXPECT_EQ(catalog->Units->GetDefaultFirmwareForType("NONE"), "1.00");

  TUnitType* a1 = catalog->Units->GetItem(1);
  TUnitType* b2 = catalog->Units->GetItem(2);
  EXPECT_EQ(a1->CatalogNumber->GetAsString(), "A1");
  EXPECT_EQ(b2->CatalogNumber->GetAsString(), "B2");
  // An entry made from an alternative number copies the code, revisions and sub-units, but its own
  // list of alternatives is empty.
  EXPECT_EQ(a1->AlternativeCatalogNumbers->GetAsString(), "");
  EXPECT_EQ(a1->UnitCode->GetAsString(), "DIM4");
  EXPECT_EQ(a1->FirmwareRevisions->GetCount(), 1);
  EXPECT_EQ(a1->SubUnits->GetCount(), 1);
  // Found through their own numbers: the ";" list is no comma list of alternatives.
  EXPECT_EQ(catalog->Units->FindUnitByCatalogCode("B2"), b2);
  EXPECT_EQ(catalog->Units->FindUnitByCatalogCodeAndFamily("A1", "Dimmers"), a1);
  EXPECT_EQ(catalog->Units->FindUnitByCatalogCode("D1"), dimmer);
  // The search goes down into sub-units and ignores case. All three entries hold a "SUB"; the one
  // under the first entry is returned.
  TUnitType* sub = catalog->Units->FindUnitByCode("sub");
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub, dimmer->SubUnits->GetItem(0));
}

// Two ways to fail, a server without a catalogue and a reply without content, each with its own
// message. Try blocks are used because the message text is checked as well.
TEST_F(UnitTypes, CatalogueThatCannotBeHadLeavesTheRegistriesAlone) {
  Connect("127.0.0.152", "project HOME status=loaded\n");
  const int registrations = UnitTypeFactory().GetCount();
  try {
    Installation->GetUnitCatalog()->LoadFromMarlo();
    FAIL() << "no catalogue was reported as loaded";
  } catch (const EMarloCommand& e) {
    EXPECT_EQ(e.Message, "No Catalog Available");
  }
  // The reply has a number but nothing after it, so the command succeeds and the failure comes
  // only when the catalogue is read.
  Sim->OverrideReply("^pp get_unit_catalog", {"[{id}] 347 "}, 1);
  try {
    Installation->GetUnitCatalog()->LoadFromMarlo();
    FAIL() << "an empty catalogue was reported as loaded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Could not load Unit Catalog");
  }
  EXPECT_EQ(UnitTypeFactory().GetCount(), registrations);
  // The ini file is written only by a load that succeeds.
  EXPECT_FALSE(std::filesystem::exists(Folder / "UnitTypes.ini"));
  // A load that throws must leave no pause on the log, or the count would stay above zero.
  EXPECT_EQ(LogManager().GetLog().GetPauseCount(), 0);
}
