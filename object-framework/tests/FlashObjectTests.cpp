/*
 * These tests check how objects, workspaces and the studio find one another: which workspace a new
 * object joins, lookup by identifier or session ID, reference texts, parenting, change notices and
 * copying. The fixture takes a studio reference before a test and gives it back after, while its
 * text-identifier workspace is a member that is built earlier and destroyed later. Objects are
 * freed by hand inside the tests, so their workspace still stands when they go. The two studio
 * tests at the end work without the fixture and balance their own references.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "FlashModelTestSupport.h"

namespace {

// Units live in a server-like workspace with text identifiers; the studio's
// memory workspace takes what is made without one.
class FlashObjectTest : public ::testing::Test {
protected:
  // Create hands out the shared studio and counts a reference, so the Free in TearDown has to
  // match it; an extra Free would take a reference that someone else holds.
  void SetUp() override { studio = TFlashStudio::Create(); }
  void TearDown() override { studio->Free(); }

  TFlashStudio* studio = nullptr;
  TTextIdWorkSpace server;
};

TEST_F(FlashObjectTest, ObjectsMadeOneAfterTheOtherHaveConsecutiveSessionIDs) {
  auto* a = NewFlash<TGroup>(&server);
  auto* b = NewFlash<TGroup>(&server);
  // Only the distance between the two numbers is fixed, so the test does not depend on where the
  // count starts.
  EXPECT_EQ(b->GetSessionID(), a->GetSessionID() + 1);
  b->Free();
  a->Free();
}

TEST_F(FlashObjectTest, AnObjectWithoutWorkSpaceJoinsTheFirstThatAcceptsItElseTheMemoryWorkSpace) {
  auto* loose = NewFlash<TGroup>();
  // Nothing has been put in server.Accepted yet, so no workspace claims the object and it falls to
  // the memory workspace.
  EXPECT_EQ(loose->GetWorkSpace(), studio->GetDefaultWorkSpace());
  // In the memory workspace: a GUID identifier, written first, and found by it.
  EXPECT_TRUE(std::regex_match(loose->GetOID(), std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")))
      << loose->GetOID();
  EXPECT_EQ(loose->GetAttributeManager()->GetItem(0), loose->Get_OID());
  EXPECT_EQ(studio->GetDefaultWorkSpace()->FindObjectByOID(loose->GetOID()), loose);

  // From here the server takes groups, so the same call without a workspace ends there. The
  // identifier is BLANK1 because the loose group took none from this workspace.
  server.Accepted = TGroup::StaticClass();
  auto* accepted = NewFlash<TGroup>();
  EXPECT_EQ(accepted->GetWorkSpace(), &server);
  EXPECT_EQ(accepted->GetOID(), "BLANK1");
  EXPECT_EQ(accepted->GetAttributeManager()->GetItem(0)->GetName(), "OID");  // made last, still first
  // Once an object belongs to a workspace it cannot be moved: the attempt raises an assertion
  // instead of leaving the object known to two workspaces.
  EXPECT_THROW(accepted->SetWorkSpace(studio->GetDefaultWorkSpace()), EAssertionFailed);
  accepted->Free();
  loose->Free();
}

// A unit makes its settings object and parents it while it is being made:
// the workspace it joins must be known by then, not only once it is complete.
TEST_F(FlashObjectTest, AnObjectMadeWithoutWorkSpaceHasItWhileItsConstructorMakesItsParts) {
  // Naming the base class is enough to let a unit in, as acceptance covers descendants.
  server.Accepted = TPersistableObject::StaticClass();
  TUnit* made = nullptr;
  ASSERT_NO_THROW(made = NewFlash<TUnit>());
  TObject* byClass = nullptr;
  ASSERT_NO_THROW(byClass = TUnit::StaticClass()->Create());  // a virtual constructor, as the XML loader uses
  auto* viaClass = dynamic_cast<TUnit*>(byClass);
  ASSERT_NE(viaClass, nullptr);
  // The unit made through its class needs this call by hand; the one from NewFlash is used without
  // it.
  viaClass->AfterConstruction();
  for (TUnit* u : {made, viaClass}) {
    EXPECT_EQ(u->GetWorkSpace(), &server);
    EXPECT_EQ(u->SettingsObject()->GetWorkSpace(), &server);
    EXPECT_EQ(u->SettingsObject()->GetParent(), u);
    EXPECT_EQ(server.FindObjectByOID(u->GetOID()), u);
    TGroup* g = u->AddGroup("Kitchen");
    EXPECT_EQ(g->GetWorkSpace(), &server);
  }
  viaClass->Free();
  made->Free();

  // Nothing accepts them: unit and parts share the memory workspace.
  server.Accepted = nullptr;
  auto* loose = NewFlash<TUnit>();
  EXPECT_EQ(loose->GetWorkSpace(), studio->GetDefaultWorkSpace());
  EXPECT_EQ(loose->SettingsObject()->GetWorkSpace(), studio->GetDefaultWorkSpace());
  loose->Free();
}

TEST_F(FlashObjectTest, AChangedIdentifierIsFoundUnderTheNewOneOnly) {
  auto* g = NewFlash<TGroup>(&server);
  auto* other = NewFlash<TGroup>(&server);
  ASSERT_EQ(server.FindObjectByOID("blank1"), g);  // letter case ignored
  // The change has to move the lookup entry as well: the new text must find the group and the old
  // key must go, while the neighbour BLANK2 stays as it was.
  g->Get_OID()->SetAsString("123");
  EXPECT_EQ(server.FindObjectByOID("123"), g);
  EXPECT_EQ(server.FindObjectByOID("BLANK1"), nullptr);
  EXPECT_EQ(server.FindObjectByOID("BLANK2"), other);
  other->Free();
  EXPECT_EQ(server.FindObjectByOID("BLANK2"), nullptr);
  g->Free();
  // The group was made as BLANK1 but is freed as 123, so its entry must be removed under the
  // identifier it has now, not the one it started with.
  EXPECT_EQ(server.FindObjectByOID("123"), nullptr);
}

TEST_F(FlashObjectTest, ReferenceTextsNameTheWorkSpaceExceptInTheMemoryWorkSpace) {
  auto* inServer = NewFlash<TGroup>(&server);
  auto* inMemory = NewFlash<TGroup>();
  // The type before the bar tells the studio which workspace to ask. Objects in the memory
  // workspace give their bare identifier instead.
  EXPECT_EQ(studio->GetReferenceFromObject(inServer), "TTextIdWorkSpace|BLANK1");
  EXPECT_EQ(studio->GetReferenceFromObject(inMemory), inMemory->GetOID());

  struct Case {
    std::string Text;
    TCustomFlashObject* Expected;
  } cases[] = {
      {"TTextIdWorkSpace|BLANK1", inServer},
      {"ttextidworkspace|blank1", inServer},
      {inMemory->GetOID(), inMemory},
      {"|BLANK1", inServer},               // no type: every workspace is asked
      {"Unknown|BLANK1", nullptr},         // unknown type: the memory workspace only
      {"Unknown|" + inMemory->GetOID(), inMemory},
      {"TTextIdWorkSpace|nothing", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(studio->ResolveReferenceToObject(c.Text), c.Expected) << c.Text;

  // A reference in one workspace's object resolves to an object of another.
  auto* holder = NewFlash<TUnit>(studio->GetDefaultWorkSpace());
  holder->Links->AddReference("TTextIdWorkSpace|BLANK1");
  EXPECT_EQ(holder->Links->GetItem(0), inServer);
  holder->Free();
  inMemory->Free();
  inServer->Free();
}

TEST_F(FlashObjectTest, AFreedSlotIsTakenByTheNextObject) {
  auto* a = NewFlash<TGroup>(&server);
  auto* b = NewFlash<TGroup>(&server);
  const int slot = a->GetIndex();
  a->Free();
  // The freed slot stays in the list and reads as null until another object takes it, so code that
  // walks the slots must expect null.
  EXPECT_EQ(server.GetFlashObjects()->Getitems(slot), nullptr);
  auto* c = NewFlash<TGroup>(&server);
  EXPECT_EQ(c->GetIndex(), slot);
  // Still two slots: the third group went into the first one's place instead of lengthening the
  // list.
  EXPECT_EQ(server.GetFlashObjects()->Count(), 2);
  IFlashObject* found = nullptr;
  // The reused slot must answer to the new object's session ID.
  server.FindObjectBySessionID(c->GetSessionID(), found);
  EXPECT_EQ(found, static_cast<IFlashObject*>(c));
  c->Free();
  b->Free();
}

TEST_F(FlashObjectTest, GuidIdentifiersKeepTheirTextAnnounceRealChangesOnlyAndLock) {
  // Made without an attribute manager, so the attribute lives on the stack and nothing else frees
  // it.
  TGuidOid oid(nullptr, "OID");
  int changes = 0;
  oid.OnAttributeChange = [&](TObject*) { ++changes; };
  const std::string text = oid.GetAsString();
  // A second read gives the same text, so an identifier is not made afresh at each read.
  EXPECT_EQ(oid.GetAsString(), text);
  // Writing back the value already held is not a change and gives no notice; the count moves to 1
  // only with the different text below.
  oid.SetAsGuid(oid.GetAsGuid());
  EXPECT_EQ(changes, 0);
  const std::string other = "{0123ABCD-0000-4000-8000-00000000BEEF}";
  oid.SetAsString(other);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(oid.GetAsString(), other);
  EXPECT_EQ(FlashGuidToString(StringToFlashGuid(other)), other);
  oid.Lock();
  // A set on a locked identifier is dropped without an exception, so a caller that needs to know
  // must read the value back.
  oid.SetAsString(text);
  EXPECT_EQ(oid.GetAsString(), other);
  EXPECT_THROW(StringToFlashGuid("{not a guid}"), EOleSysError);
}

TEST_F(FlashObjectTest, ExpressionsWalkCollectionsAndAttributes) {
  auto* unit = NewFlash<TUnit>(&server);
  unit->AddGroup("First");
  unit->AddGroup("Second");
  // An index in brackets picks an item of a collection and the arrow steps into it. The result is
  // the attribute itself, not a copy, which is why pointers are compared.
  EXPECT_EQ(unit->EvaluateExpression("Groups[0]->Name"), unit->Groups->GetItem(0)->ElementByName("Name"));
  EXPECT_EQ(unit->EvaluateExpression("Groups[1]->Name")->AsString(), "Second");
  EXPECT_EQ(unit->EvaluateExpression("Settings->Name"), unit->SettingsObject()->Name);
  // The word "self" leads back to the element it is asked of.
  EXPECT_EQ(unit->ElementByName("self"), unit);
  try {
    unit->EvaluateExpression("Nothing");
    FAIL();
  } catch (const EFlashExpressionError& e) {
    // The message carries both the failing expression and the class it was looked up in.
    EXPECT_EQ(e.Message, "Invalid Expression \"Nothing\" unknown collection or attribute of TUnit");
  }
  unit->Free();
}

TEST_F(FlashObjectTest, AChangeMarksTheWorkSpaceDirtyAndReachesEveryReference) {
  auto* g = NewFlash<TGroup>(&server);
  TFlashObjectReference r1, r2;
  int notices = 0;
  r1.OnObjectChanged = r2.OnObjectChanged = [&](TObject*) { ++notices; };
  r1.SetFlashObject(g);
  r2.SetFlashObject(g);
  // Making the group may already have marked the workspace, so the flag is cleared to let only the
  // next change set it.
  server.SetDirty(false);
  g->GetAsString();
  g->Name->SetAsString("changed");
  EXPECT_TRUE(server.GetDirty());
  // One change, two references: each gives exactly one notice.
  EXPECT_EQ(notices, 2);
  g->Free();
}

TEST_F(FlashObjectTest, AParentFromAnotherWorkSpaceIsRefusedAndTheFormerStays) {
  auto* parent = NewFlash<TUnit>(&server);
  auto* child = NewFlash<TGroup>(&server);
  auto* foreign = NewFlash<TUnit>(studio->GetDefaultWorkSpace());
  // A valid parent comes first, so that there is a former one to lose when the second call is
  // refused.
  child->SetParent(parent);
  try {
    child->SetParent(foreign);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot parent to an object not in same worksapce");
  }
  // The workspace check must come before the old parent is let go, otherwise a refused call would
  // leave the child without a parent.
  EXPECT_EQ(child->GetParent(), parent);
  foreign->Free();
  child->Free();
  parent->Free();
}

TEST_F(FlashObjectTest, AssignCopiesStoredValuesAndCollectionsButNotTheSessionID) {
  TFlashMemoryWorkSpace memory;
  auto* source = NewFlash<TUnit>(&memory);
  source->Name->SetAsString("Source <1>");
  source->Level->SetAsInteger(42);
  source->AddGroup("g1");
  auto* copy = NewFlash<TUnit>(&memory);
  const int32_t sourceSession = source->GetSessionID();
  copy->Assign(source);
  EXPECT_EQ(copy->Name->AsString(), "Source <1>");
  EXPECT_EQ(copy->Level->AsInteger(), 42);
  ASSERT_EQ(copy->Groups->GetCount(), 1);
  EXPECT_EQ(static_cast<TGroup*>(copy->Groups->GetItem(0))->Name->AsString(), "g1");
  // The copy gets a group of its own with equal values; sharing the source's group would give one
  // object two owners.
  EXPECT_NE(copy->Groups->GetItem(0), source->Groups->GetItem(0));
  EXPECT_NE(copy->GetSessionID(), sourceSession);
  EXPECT_EQ(copy->GetOID(), source->GetOID());  // identifiable objects carry their identifier
  copy->Free();
  source->Free();
}

TEST(FlashStudioTest, FreeingTheLastWorkSpaceLeavesTheStudio) {
  TFlashStudio* studio = TFlashStudio::Create();
  { TTextIdWorkSpace temporary; }
  // The count is above 1 although the temporary workspace is gone, so more than this test's own
  // reference keeps the studio alive.
  EXPECT_GT(TFlashStudio::ReferenceCount(), 1);
  // This call takes a second reference to the same studio, hence the two calls of Free below.
  EXPECT_EQ(TFlashStudio::Create(), studio);
  studio->Free();
  studio->Free();
  EXPECT_GT(TFlashStudio::ReferenceCount(), 0);
}

TEST(FlashStudioTest, ReferenceTextsSplitAtTheFirstBar) {
  EXPECT_EQ(ExtractWorkSpaceType("TMarloWorkSpace|42"), "TMarloWorkSpace");
  EXPECT_EQ(ExtractOID("TMarloWorkSpace|42"), "42");
  EXPECT_EQ(ExtractWorkSpaceType("|abc"), "");
  EXPECT_EQ(ExtractOID("|abc"), "abc");
  // Without a bar the whole text is the identifier and the type is empty, so "abc" and "|abc"
  // split into the same two parts.
  EXPECT_EQ(ExtractWorkSpaceType("abc"), "");
  EXPECT_EQ(ExtractOID("abc"), "abc");
}

}  // namespace
