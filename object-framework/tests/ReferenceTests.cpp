/*
 * These tests check what references to an object do when that object changes, is unlinked or is
 * destroyed. A reference holds either an object or a text; the text is resolved through the
 * installed test studio, which looks up the part after the bar by name in the test workspace. The
 * target keeps a list of back references, and through it the references learn of its end. Objects
 * made by the fixture write their names to a shared list when freed, so a test can check both who
 * was freed and in what order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "QVA_ObjectAttribute.h"

namespace {

class ReferenceTest : public ::testing::Test {
protected:
  TTestWorkSpace ws;
  // Declared after the workspace it points to, so it is uninstalled and destroyed first.
  TTestStudio studio{&ws};
  std::vector<std::string> freed;
  TTestObject* Make(const std::string& Name) {
    auto* o = NewFlash<TTestObject>(&ws, Name);
    // The object writes here from its destructor, so it has to be freed before the fixture goes.
    o->Log = &freed;
    return o;
  }
};

TEST_F(ReferenceTest, DestroyingTheTargetResetsEveryNonOwningReference) {
  TTestObject* target = Make("Target");
  TTestObject* holder = Make("Holder");
  auto* attr = new TObjectReferenceAttribute(holder->GetAttributeManager(), "Group");
  attr->SetFlashObject(target);
  holder->Refs->Append(target);
  TFlashObjectReference plain;
  int resets = 0;
  plain.OnReset = [&](TObject*) { ++resets; };
  plain.SetFlashObject(target);
  // One each for the attribute, the collection entry and the plain reference.
  EXPECT_EQ(target->GetBackReferences()->Count(), 3);

  int destroyedNotices = 0;
  attr->OnReferenceDestroyed = [&](TObject* s) {
    EXPECT_EQ(s, attr);
    ++destroyedNotices;
  };
  attr->GetAsString();
  int attrChanges = 0;
  // Set only after the target was assigned, so the assignment itself is not counted.
  attr->OnAttributeChange = [&](TObject*) { ++attrChanges; };

  target->Free();
  EXPECT_EQ(plain.GetResolvedObject(), nullptr);
  EXPECT_EQ(plain.GetReferenceState(), rsEmpty);
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(attr->GetIsNil());
  EXPECT_EQ(destroyedNotices, 1);
  EXPECT_EQ(attrChanges, 0);  // only the destroyed notice, no change
  // The collection drops the entry altogether instead of keeping an empty one.
  EXPECT_EQ(holder->Refs->GetCount(), 0);
  holder->Free();
  // Each name appears once: freeing the holder does not touch the target again.
  EXPECT_EQ(freed, (std::vector<std::string>{"Target", "Holder"}));
}

// Handlers of a reference attribute run once per change of its object: a
// handler that runs twice does its work twice (creates groups twice, asks
// the user twice).
TEST_F(ReferenceTest, EachChangeOfTheReferencedObjectIsAnnouncedOnce) {
  TTestObject* first = Make("First");
  TTestObject* second = Make("Second");
  TTestObject* holder = Make("Holder");
  auto* attr = new TObjectReferenceAttribute(holder->GetAttributeManager(), "Group");
  int changes = 0;
  attr->OnAttributeChange = [&](TObject*) { ++changes; };
  attr->SetFlashObject(first);
  EXPECT_EQ(changes, 1);
  attr->SetFlashObject(second);
  EXPECT_EQ(changes, 2);
  // Going to null is a change like any other, so the count rises by one here too.
  attr->SetFlashObject(nullptr);
  EXPECT_EQ(changes, 3);
  holder->Free();
  second->Free();
  first->Free();
}

TEST_F(ReferenceTest, ATextFromXmlResolvesOnFirstReadAndWritesBackUnchanged) {
  TTestObject* target = Make("Target");
  TTestObject* holder = Make("Holder");
  auto* attr = new TObjectReferenceAttribute(holder->GetAttributeManager(), "Group");
  attr->SetFromXML("TTestWorkSpace|Target");
  // Only the text is kept at load; the target need not exist yet, which lets documents refer to
  // objects that are made later.
  EXPECT_EQ(attr->GetReference()->GetReferenceState(), rsUnresolved);
  EXPECT_EQ(attr->AsXML(), "<Group><REF>TTestWorkSpace|Target</REF></Group>");
  // Writing used the stored text and did not look the object up, so saving does not resolve
  // references.
  EXPECT_EQ(attr->GetReference()->GetReferenceState(), rsUnresolved);
  EXPECT_EQ(attr->GetFlashObject(), target);
  // An attribute answers with the text of its target, here the Name. A plain reference gives the
  // reference text with the workspace type instead.
  EXPECT_EQ(attr->GetAsString(), "Target");
  holder->Free();
  target->Free();
}

TEST_F(ReferenceTest, UnlinkTurnsReferencesIntoTextThatFindsTheNewObject) {
  TTestObject* target = Make("Target");
  TTestObject* holder = Make("Holder");
  auto* attr = new TObjectReferenceAttribute(holder->GetAttributeManager(), "Group");
  attr->SetFlashObject(target);
  int unlinked = 0;
  attr->GetReference()->OnUnLinked = [&](TObject*) { ++unlinked; };

  // The target lives on; its references go back to text and leave its list of back references.
  target->UnLink();
  EXPECT_EQ(unlinked, 1);
  EXPECT_EQ(attr->GetReference()->GetReferenceState(), rsUnresolved);
  EXPECT_EQ(target->GetBackReferences()->Count(), 0);

  // Both objects stay in the workspace and the first match wins, so the old one must lose its name
  // or the lookup would find it again instead of the reloaded one.
  target->SetName("Old");
  TTestObject* reloaded = Make("Target");
  EXPECT_EQ(attr->GetFlashObject(), reloaded);
  holder->Free();
  target->Free();
  reloaded->Free();
}

TEST_F(ReferenceTest, SettingTheSameObjectAgainDoesNotSubscribeTwice) {
  TTestObject* target = Make("Target");
  TFlashObjectReference r;
  int changed = 0;
  r.OnReferenceChanged = [&](TObject*) { ++changed; };
  r.SetFlashObject(target);
  r.SetFlashObject(target);
  // The second set is still announced although the object is the same, but it adds no second back
  // reference; otherwise each later change would arrive twice.
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(target->GetBackReferences()->Count(), 1);
  EXPECT_EQ(r.GetAsString(), "TTestWorkSpace|Target");
  target->Free();
}

TEST_F(ReferenceTest, ASetInsideTheAttributesOwnUpdateIsIgnored) {
  TTestObject* target = Make("Target");
  TTestObject* holder = Make("Holder");
  auto* attr = new TObjectReferenceAttribute(holder->GetAttributeManager(), "Group");
  attr->BeginUpdate();
  // A set between BeginUpdate and EndUpdate is dropped, not postponed: the attribute is still
  // empty after the update ends.
  attr->SetFlashObject(target);
  attr->EndUpdate();
  EXPECT_TRUE(attr->GetIsNil());

  bool asked = false;
  // The handler is asked before anything changes, with the present and the proposed object. It
  // refuses by setting accept to false, and the attribute then keeps what it had.
  attr->OnBeforeChange = [&](TObjectReferenceAttribute*, TCustomFlashObject* current, bool& accept,
                             TCustomFlashObject* proposed) {
    asked = true;
    EXPECT_EQ(current, nullptr);
    EXPECT_EQ(proposed, target);
    accept = false;
  };
  attr->SetFlashObject(target);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(attr->GetIsNil());
  holder->Free();
  target->Free();
}

TEST_F(ReferenceTest, ClearingAnOwningReferenceFreesClearingAnObjectAttributeEmpties) {
  TTestObject* holder = Make("Holder");
  // With these arguments the attribute owns its object, so Clear below frees the part.
  auto* owning = new TObjectReferenceAttribute(holder->GetAttributeManager(), "Owned", "", false, true);
  owning->SetFlashObject(Make("Part"));
  owning->Clear();
  EXPECT_EQ(freed, (std::vector<std::string>{"Part"}));

  auto* component = new TObjectAttribute(holder->GetAttributeManager(), "Component");
  TTestObject* part = Make("Component");
  // Setting the object also makes the holder its parent.
  component->SetFlashObject(part);
  EXPECT_EQ(part->GetParent(), holder);
  part->Name->SetAsString("changed");
  // Here Clear keeps the object and empties its attributes: the Name goes from "changed" to an
  // empty text while the pointer stays the same.
  component->Clear();
  EXPECT_EQ(component->GetFlashObject(), part);
  EXPECT_EQ(part->Name->GetAsString(), "");

  // Made after the earlier changes, so that only the next one is counted.
  TNoticeCounter n(holder);
  part->Name->SetAsString("again");  // a change of the component is a change of its holder
  EXPECT_EQ(n.Changes, 1);
  holder->Free();
  // The holder's own part of the destruction runs before its attributes go.
  EXPECT_EQ(freed, (std::vector<std::string>{"Part", "Holder", "Component"}));
}

TEST_F(ReferenceTest, ASlaveFollowsItsMaster) {
  TTestObject* x = Make("X");
  TTestObject* holder = Make("Holder");
  auto* master = new TObjectReferenceAttribute(holder->GetAttributeManager(), "Master");
  auto* slave = new TObjectReferenceSlaveAttribute(holder->GetAttributeManager(), "Slave");
  int formerCalls = 0;
  // This handler is in place before the slave joins, and following the master must not cost the
  // master its own handler.
  master->OnChange = [&](TObject*) { ++formerCalls; };

  slave->SetMasterAttribute(master);
  master->SetFlashObject(x);
  EXPECT_EQ(slave->GetFlashObject(), x);
  EXPECT_GT(formerCalls, 0);

  slave->SetMasterAttribute(nullptr);
  const int before = formerCalls;
  // After the slave has left, one call must reach the handler exactly once; a link left over from
  // the slave could lose or double it.
  master->OnChange(master);
  EXPECT_EQ(formerCalls, before + 1);

  // A master that goes first is forgotten.
  slave->SetMasterAttribute(master);
  // Without this the slave would keep a pointer to a freed master, and freeing the holder
  // afterwards would meet it.
  master->Free();
  EXPECT_EQ(slave->GetMasterAttribute(), nullptr);
  holder->Free();
  x->Free();
}

TEST_F(ReferenceTest, ObjectAttributeRefusesTextAndValues) {
  TTestObject* holder = Make("Holder");
  auto* component = new TObjectAttribute(holder->GetAttributeManager(), "Component");
  try {
    component->SetAsString("x");
    FAIL();
  } catch (const EFlashAttributeException& e) {
    EXPECT_EQ(e.Message, "Attribute type is catObject, AsString cannot be set");
  }
  try {
    component->GetValue();
    FAIL();
  } catch (const EFlashAttributeException& e) {
    EXPECT_EQ(e.Message, "Attribute type is catObject, \"value\" cannot be read");
  }
  // An empty expression gives the attribute itself.
  EXPECT_EQ(component->EvaluateExpression(""), component);
  // No object has been set, so asking for a property gives null and not an exception.
  EXPECT_EQ(component->CallProperty("Name"), nullptr);
  holder->Free();
}

}  // namespace
