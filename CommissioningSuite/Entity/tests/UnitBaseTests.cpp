// The unit base: serial numbers, addresses, matching, the CSV listing, the
// unit slots that only refer to groups, and units read from XML.
#include <algorithm>

#include "BusModelTestSupport.h"
#include "QVA_Tick.h"

using namespace busmodel;

TEST_F(BusModel, SerialNumbersAreStoredAndShownInTheirForms) {
  TKELVOUnit* unit = AddUnit(AddNetwork(254), 2, "PADM4");
  // Ten plain digits are split before the last four and lose their leading zeros, so 0123456789 is
  // kept as 12345.6789. Text that already has a dot, holds a letter or is as short as 123 is
  // stored unchanged.
  const std::pair<const char*, const char*> stored[] = {
      {"0123456789", "12345.6789"}, {"12.34", "12.34"}, {"12a4567", "12a4567"}, {"123", "123"}};
  for (auto [in, out] : stored) {
    unit->SetSerialNumber(in);
    EXPECT_EQ(unit->GetSerialNumber(), out) << in;
  }
  // These values go straight into the attribute, past the conversion in SetSerialNumber, so only
  // the display form is tested. With a dot, each side is padded on its own: 12.5 gives 00000012
  // and 0005, shown in groups of four. Without one, the whole text is padded to twelve characters.
  // The first two values show a text instead of digits.
  const std::pair<const char*, const char*> shown[] = {{"1048575.4095", "No serial #"},
                                                       {"0.0", "N/A"},
                                                       {"12345.6789", "0001 2345 6789"},
                                                       {"12.5", "0000 0012 0005"},
                                                       {"12a4567", "0000 012a 4567"}};
  for (auto [serial, display] : shown) {
    unit->SerialNumber->SetAsString(serial);
    EXPECT_EQ(unit->DisplayableSerialNumber(), display) << serial;
  }
}

TEST_F(BusModel, UnitAddressesAndPaths) {
  TKelvoNetwork* network = AddNetwork(254);
  TKELVOUnit* unit = AddUnit(network, 12, "PADM4");
  EXPECT_EQ(unit->GetNetwork(), network);
  EXPECT_EQ(unit->GetAddressAsPath(), "254/p/12");
  EXPECT_EQ(unit->GetAddressAsPathWithPFirst(), "p/254/12");
  // This unit is in no network's list, so its path has no network part to start from, and asking
  // for it raises an assertion instead of returning a partial path.
  TKELVOUnit* loose = NewFlash<TKELVOUnit>(WorkSpace.get());
  try {
    loose->GetAddressAsPath();
    ADD_FAILURE();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Text, "Cannot determine a fully qualified address.");
  }
  // No unit list holds this unit, so the test frees it itself.
  loose->Free();

  // With 12 from above, the addresses in use are 2, 3, 5 and 12, so the lowest gap is 4.
  for (int32_t a : {2, 3, 5}) AddUnit(network, a, "PADM4");
  EXPECT_EQ(network->Units->GetNextAvailableAddress(), 4);
  EXPECT_EQ(network->Units->UnitByAddress(5)->GetUnitAddress(), 5);
  network->SuspectUnitAddresses.Add("5");
  // The second add of the same text is ignored and the count stays 1. A unit is suspect when its
  // address is in this list, which is why unit 12 is not.
  network->SuspectUnitAddresses.Add("5");
  EXPECT_EQ(network->SuspectUnitAddresses.Count(), 1);
  EXPECT_TRUE(network->Units->UnitByAddress(5)->IsSuspect());
  EXPECT_FALSE(unit->IsSuspect());
  TKelvoNetwork* full = AddNetwork(253);
  // Every address from 2 to 255 is taken. Addresses 0 and 1 have no unit here either, yet they are
  // not offered: the answer is -1.
  for (int32_t a = 2; a <= 255; ++a) AddUnit(full, a, "PADM4");
  EXPECT_EQ(full->Units->GetNextAvailableAddress(), -1);
}

// The lookups by address follow every change of the list and of a unit's
// address, and keep the list's order where two units share an address.
TEST_F(BusModel, UnitsAreFoundByAddressAfterEveryChange) {
  TKelvoNetwork* network = AddNetwork(254);
  TKELVOUnitManager* units = network->Units;
  TKELVOUnit* a = AddUnit(network, 2, "PADM4");
  TKELVOUnit* b = AddUnit(network, 3, "PADM4");
  TKELVOUnit* c = AddUnit(network, 5, "RELAY4");
  // A unit on the bus, matched by address and type.
  TKELVOUnit* probe = network->PhysicalUnits->Add();
  probe->SetUnitType("PADM4");
  struct TAt {
    int32_t Address;
    TKELVOUnit* First;
    bool PADM4There;
  };
  // At gives, for each address, the unit that must be found first and whether a PADM4 is there.
  // Sharing must name every unit that shares its address, since a unit left out of it is expected
  // to report no other unit.
  auto expect = [&](const char* Step, std::vector<TAt> At, std::vector<TKELVOUnit*> Sharing, int32_t NextFree) {
    SCOPED_TRACE(Step);
    for (const TAt& at : At) {
      EXPECT_EQ(units->UnitByAddress(at.Address), at.First) << at.Address;
      // ItemByAddress answers with a list index, and with -1 for an address without a unit.
      EXPECT_EQ(units->ItemByAddress(at.Address), at.First ? units->IndexOf(at.First) : -1) << at.Address;
      // The probe is moved to each address in turn. It sits in the list of physical units, so it
      // never counts as a unit of the list under test.
      probe->SetAddressAsInteger(at.Address);
      EXPECT_EQ(units->HasMatchingUnitByAddressAndType(probe), at.PADM4There) << at.Address;
    }
    for (int i = 0; i < units->GetCount(); ++i) {
      TKELVOUnit* unit = units->GetItem(i);
      const bool sharing = std::find(Sharing.begin(), Sharing.end(), unit) != Sharing.end();
      EXPECT_EQ(units->HasOtherUnitAtAddress(unit), sharing) << unit->GetAddressAsInteger();
    }
    EXPECT_EQ(units->GetNextAvailableAddress(), NextFree);
  };
  expect("listed", {{2, a, true}, {3, b, true}, {4, nullptr, false}, {5, c, false}}, {}, 4);
  // Address 2 now has two units, and a is found because it comes first in the list. Address 3
  // becomes the lowest free one.
  b->SetAddressAsInteger(2);
  expect("readdressed onto another", {{2, a, true}, {3, nullptr, false}, {5, c, false}}, {a, b}, 3);
  // Freeing a unit also takes it out of its list, so the lookup at 2 must pass on to b and not
  // return the freed object.
  a->Free();
  expect("one of two removed", {{2, b, true}, {3, nullptr, false}, {5, c, false}}, {}, 3);
  TKELVOUnit* d = AddUnit(network, 5, "PADM4");
  expect("added onto another", {{2, b, true}, {5, c, true}}, {c, d}, 3);
  // Moving d to the front changes no address, but d now comes before c, so the lookup at 5 must
  // change its answer from c to d.
  units->ChangePosition(units->IndexOf(d), 0);
  expect("moved before it", {{2, b, true}, {5, d, true}}, {c, d}, 3);
  // Extract takes the unit out without freeing it, so the test has to free c itself.
  units->Extract(c);
  c->Free();
  expect("taken out", {{2, b, true}, {5, d, true}}, {}, 3);
  // Only the type changes here. The unit is still found at 5, but the match by address and type
  // has to fail from now on.
  d->SetUnitType("RELAY4");
  expect("another type", {{5, d, false}}, {}, 3);
}

TEST_F(BusModel, UnitsMatchBySerialNumberAndType) {
  TKelvoNetwork* network = AddNetwork(254);
  TKELVOUnit* a = AddUnit(network, 2, "PADM4");
  TKELVOUnit* b = network->PhysicalUnits->Add();
  b->SetAddressAsInteger(2);
  b->SetUnitType("PADM4");
  a->SerialNumber->SetAsString("12.5");
  b->SerialNumber->SetAsString("12.5");
  EXPECT_TRUE(network->Units->HasMatchingUnitBySerialNumberAndType(b));
  // The project is searched with the displayed form of 12.5. Both units carry that number, and the
  // database unit is returned, not the physical one.
  EXPECT_EQ(Project->UnitBySerialNumber("0000 0012 0005"), a);
  EXPECT_EQ(network->Units->UnitBySerialNumber("N/A"), nullptr);
  EXPECT_TRUE(a->HasMatchingPhysicalUnit());
  EXPECT_TRUE(b->HasMatchingDatabaseUnit());
  // Two units without serial numbers are never the same unit.
  a->SerialNumber->SetAsString(NoSerialNumber);
  b->SerialNumber->SetAsString(NoSerialNumber);
  EXPECT_FALSE(network->Units->HasMatchingUnitBySerialNumberAndType(b));
  // Another type is not the same unit without a catalogue saying so.
  b->SetUnitType("PADM6");
  // Both units are still at address 2, so a shared address does not make a match when the types
  // differ.
  EXPECT_FALSE(a->IsCompatibleWith(b));
  EXPECT_FALSE(a->HasMatchingPhysicalUnit());
}

TEST_F(BusModel, UnitListAsCSV) {
  TKelvoNetwork* network = AddNetwork(254);
  TKELVOApplication* lighting = network->GetDefaultLightingApplication();
  TKELVOUnit* unit = AddUnit(network, 12, "PADM4");
  unit->SetUnitName("KITCHEN");
  unit->SetApplicationObject(lighting);
  // Passing true creates the group when the application has none at that address.
  unit->Groups->Append(lighting->Groups->GroupByAddress(5, true));
  unit->Groups->Append(lighting->Groups->GroupByAddress(255, true));
  AddUnit(network, 13, "RELAY4")->SetUnitName("NOAPP");

  TStringList lines;
  network->Units->AsCSV(lines);
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(lines[0],
            "Unit, Part Name, Unit Type, Application, Area, Group 1, Group 2, Group 3, Group 4, Group 5, Group 6, "
            "Group 7, Group 8, Group 9, Group 10, Group 11, Group 12, Group 13, Group 14, Group 15, Group 16");
  // The area is empty, and each group is followed by a comma, so a row ends after its last group
  // and is not filled up to sixteen. The group at 255 is listed as Unused.
  EXPECT_EQ(lines[1], "12, KITCHEN,PADM4, Lighting,,Group 5,Unused,");
  // A unit without an application leaves that column blank and lists no groups.
  EXPECT_EQ(lines[2], "13, NOAPP,RELAY4, ,,");
}

TEST_F(BusModel, UnitSlotsReferToGroupsWithoutOwningThem) {
  TKelvoNetwork* network = AddNetwork(254);
  TKELVOApplication* lighting = network->GetDefaultLightingApplication();
  TKelvoGroup* group = lighting->Groups->GroupByAddress(5, true);
  TLevel* level = group->Levels->FindLevelByAddress(3, true);
  TKELVOUnit* unit = AddUnit(network, 12, "PADM4");
  unit->SetApplicationObject(lighting);
  unit->Groups->Append(group);
  unit->Levels->Append(level);
  EXPECT_EQ(unit->Groups->GetName(), "Groups");
  EXPECT_EQ(unit->Levels->GetName(), "Levels");
  EXPECT_FALSE(unit->Groups->GetOwnsItems());
  EXPECT_FALSE(unit->Levels->GetOwnsItems());
  EXPECT_TRUE(unit->IsUnitDependentOnGroup(group));

  // Clearing the slots drops only the references. The group must stay in its application and the
  // level in its group, as the checks below confirm.
  unit->Groups->Clear();
  unit->Levels->Clear();
  ASSERT_EQ(lighting->Groups->GetCount(), 1);
  EXPECT_EQ(lighting->Groups->GetItem(0), group);
  EXPECT_EQ(group->Levels->GetItem(0), level);
  EXPECT_FALSE(unit->IsUnitDependentOnGroup(group));

  // Freeing the unit leaves the application's groups alone.
  unit->Groups->Append(group);
  network->Units->Delete(0);
  ASSERT_EQ(lighting->Groups->GetCount(), 1);
  // Reading the tag proves that the group is still a live object and not just a remaining entry in
  // the list.
  EXPECT_EQ(lighting->Groups->GetItem(0)->TagName->GetAsString(), "Group 5");
}

TEST_F(BusModel, PhysicalUnitJoinsTheDatabase) {
  TKelvoNetwork* network = AddNetwork(254);
  TKELVOApplication* lighting = network->GetDefaultLightingApplication();
  TKELVOUnit* physical = network->PhysicalUnits->Add();
  physical->SetUnitType("NOSUCHTYPE");
  physical->SetUnitAddress(9);
  physical->SetFirmwareVersion("1.2");
  physical->SerialNumber->SetAsString("1.2");
  physical->SetApplicationObject(lighting);
  // Calls recorded during the setup are dropped, so the save checked below can only come from
  // AddToDatabase.
  StorageCalls().clear();
  physical->AddToDatabase();
  ASSERT_EQ(network->Units->GetCount(), 1);
  TKELVOUnit* unit = network->Units->GetItem(0);
  // No class is registered for NOSUCHTYPE, so the database unit is made from the generic class.
  EXPECT_TRUE(QVAIs<TKelvoUnitGeneric>(unit));
  EXPECT_EQ(unit->TagName->GetAsString(), "NEWUNIT");
  EXPECT_EQ(unit->GetAddressAsInteger(), 9);
  EXPECT_EQ(unit->GetUnitAddress(), 9);
  EXPECT_EQ(unit->GetApplicationObject(), lighting);
  EXPECT_EQ(Saves("TKelvoUnitGeneric"), (std::vector<std::string>{""}));

  unit->Groups->Append(lighting->Groups->GroupByAddress(5, true));
  unit->SetUnitName("HALL");
  // The physical unit was given only its unit address above. With this one set as well, both
  // addresses agree with the database unit before the two are aligned.
  physical->SetAddressAsInteger(9);
  // Alignment runs from the database unit to the physical one: the group and the name set on the
  // former turn up on the latter.
  unit->AlignWithPhysicalUnit();
  ASSERT_EQ(physical->Groups->GetCount(), 1);
  EXPECT_EQ(physical->Groups->GetItem(0)->TagName->GetAsString(), "Group 5");
  EXPECT_EQ(physical->GetUnitName(), "HALL");
}

TEST_F(BusModel, UnitReadFromXMLTakesTheClassOfItsType) {
  TKelvoNetwork* network = AddNetwork(254);
  network->LoadFromXMLString(
      "<Network><NetworkNumber>254</NetworkNumber><Units><KELVOUnit><UnitType>xyz</UnitType>"
      "<FirmwareVersion>1.0</FirmwareVersion><UnitAddress>7</UnitAddress></KELVOUnit></Units></Network>");
  ASSERT_EQ(network->Units->GetCount(), 1);
  TKELVOUnit* unit = network->Units->GetItem(0);
  // The type xyz has no class of its own, so the generic one is used, but the type text is kept as
  // read.
  EXPECT_TRUE(QVAIs<TKelvoUnitGeneric>(unit));
  EXPECT_EQ(unit->GetUnitType(), "xyz");
  EXPECT_EQ(unit->GetUnitAddress(), 7);
  EXPECT_EQ(unit->GetNetwork(), network);

  try {
    // The constructor itself refuses a null context, so no builder without one can exist.
    TFlashUnitBuilder builder(nullptr);
    ADD_FAILURE();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Text, "Must Supply a context for the builder");
  }
}

TEST_F(BusModel, StateIsCheckedAgainAfterTenSeconds) {
  TKELVOUnit* unit = AddUnit(AddNetwork(254), 2, "PADM4");
  // A new unit has not loaded its state, so it needs checking whatever its tick says.
  EXPECT_TRUE(unit->StateNeedsChecking());
  unit->StateLoaded = true;
  unit->StateLoadTick = GetTickCount();
  EXPECT_FALSE(unit->StateNeedsChecking());
  // This is one millisecond more than ten seconds ago, so the loaded state counts as too old.
  unit->StateLoadTick = GetTickCount() - 10001;
  EXPECT_TRUE(unit->StateNeedsChecking());

  // The lower-case parameter name still reaches the unit name.
  unit->SetParameter("unitname", "HALL");
  EXPECT_EQ(unit->GetUnitName(), "HALL");
  EXPECT_TRUE(unit->GetIsIdentifiable());
  unit->SetUnitType("PU_KVTI");
  EXPECT_FALSE(unit->GetIsIdentifiable());
  EXPECT_TRUE(unit->IsHIF());
}
