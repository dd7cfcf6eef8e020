/*
 * Checks the two kinds of collection on a test owner: Items, which owns its objects and frees them
 * on Delete and Clear, and Refs, which only refers to them. Objects are made in the test workspace
 * and add their names to a shared list when freed, so a test can tell leaving a collection from
 * being destroyed. Order is compared through the item names run together, as in "BCA". Other tests
 * follow index expressions, sorting, references held as text, and change notices.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"

namespace {

class CollectionTest : public ::testing::Test {
protected:
  TTestWorkSpace ws;
  TTestStudio studio{&ws};
  // Must stand before owner, whose initializer already runs Make and stores the address of this
  // list.
  std::vector<std::string> freed;
  TTestObject* owner = Make("Owner");
  TTestObject* Make(const std::string& Name) {
    auto* o = NewFlash<TTestObject>(&ws, Name);
    o->Log = &freed;
    return o;
  }
  static std::string Names(TFlashObjectReferenceCollection* c) {
    std::string r;
    for (int i = 0; i < c->GetCount(); ++i) r += c->GetItem(i)->GetName();
    return r;
  }
  void TearDown() override {
    owner->Free();
    // Runs over a copy because objects leave the workspace's list as they are freed. The copy is
    // taken after the owner has gone, so it holds only what is still alive.
    for (TCustomFlashObject* o : std::vector<TCustomFlashObject*>(ws.Objects)) o->Free();
  }
};

TEST_F(CollectionTest, ChangePositionMovesTheItemToItsNewPlace) {
  // The target is the index in the finished order. For 0 to 2, A is taken out of ABC, leaving BC,
  // and put back at index 2: BCA.
  const struct {
    int from, to;
    const char* result;
  } cases[] = {{0, 2, "BCA"}, {2, 0, "CAB"}, {1, 1, "ABC"}, {0, 1, "BAC"}};
  for (auto& c : cases) {
    // Frees the three objects of the round before, since Items owns them.
    owner->Items->Clear();
    for (const char* n : {"A", "B", "C"}) owner->Items->Append(Make(n));
    owner->Items->ChangePosition(c.from, c.to);
    EXPECT_EQ(Names(owner->Items), c.result) << c.from << "->" << c.to;
  }
  // With three items the valid places are 0 to 2; the place just past the end is refused too.
  EXPECT_THROW(owner->Items->ChangePosition(0, 3), EAssertionFailed);
  EXPECT_THROW(owner->Items->ChangePosition(-1, 0), EAssertionFailed);
}

TEST_F(CollectionTest, IndexExpressions) {
  for (const char* n : {"A", "B", "C"}) owner->Items->Append(Make(n));
  EXPECT_EQ(owner->Items->EvaluateExpression("[1]")->GetName(), "B");
  // Empty brackets give nullptr, while an empty expression gives the collection itself.
  EXPECT_EQ(owner->Items->EvaluateExpression("[]"), nullptr);
  EXPECT_EQ(owner->Items->EvaluateExpression(""), owner->Items);
  // The path ends at the attribute object, not at its text: the first attribute of the third item.
  EXPECT_EQ(owner->EvaluateExpression("Items[2]->Name"), owner->Items->GetItem(2)->GetAttributeManager()->GetItem(0));
  // A minus sign already fails the integer test, so "[-1]" is not reported as out of range, unlike
  // "[3]" on three items.
  const struct {
    const char* expression;
    const char* message;
  } errors[] = {
      {"[3]", "Invalid Expression \"[3]\" Index out of range of collection \"3\""},
      {"[x]", "Invalid Expression \"[x]\" index does not evaluate as an integer \"x\""},
      {"[-1]", "Invalid Expression \"[-1]\" index does not evaluate as an integer \"-1\""},
  };
  for (auto& e : errors) {
    try {
      owner->Items->EvaluateExpression(e.expression);
      ADD_FAILURE() << e.expression;
    } catch (const EFlashExpressionError& x) {
      EXPECT_EQ(x.Message, e.message);
    }
  }
  // A numeric qualifier uses the same zero-based index, so 5 is beyond the three items and 0 is
  // "A".
  TIntegerQualifier q(5);
  EXPECT_THROW(owner->Items->QualifyCollection(&q), EFlashExpressionError);
  q.Value = 0;
  EXPECT_EQ(owner->Items->QualifyCollection(&q)->GetName(), "A");
}

TEST_F(CollectionTest, SetsKeepEachObjectOnce) {
  TTestObject* a = Make("A");
  TTestObject* b = Make("B");
  owner->Refs->Append(a);
  owner->Refs->Append(b);
  owner->Refs->Append(a);
  EXPECT_EQ(Names(owner->Refs), "ABA");
  // Turning an existing list into a set drops the later duplicate and keeps the first place, so
  // ABA becomes AB.
  owner->Refs->SetIsSet(true);
  EXPECT_EQ(Names(owner->Refs), "AB");
  // Appending an object the set already holds adds nothing and returns its present index.
  EXPECT_EQ(owner->Refs->Append(b), 1);
  EXPECT_EQ(owner->Refs->GetCount(), 2);
  // Storing b at index 0 would put it in the set twice, as it already stands at index 1. An empty
  // item is refused as well.
  EXPECT_THROW(owner->Refs->SetItem(0, b), EFlashCollectionError);
  EXPECT_THROW(owner->Refs->SetItem(0, nullptr), EFlashCollectionError);
}

TEST_F(CollectionTest, SortedCollectionsInsertInPlaceAndResortOnChange) {
  owner->Refs->SetSortStyle(fcsAscending);
  TTestObject* m = Make("m");
  for (TTestObject* o : {Make("d"), m, Make("a"), Make("x")}) owner->Refs->Append(o);
  EXPECT_EQ(Names(owner->Refs), "admx");
  // The attribute now sorts as "z", behind "x", but GetName still gives "m", so the expected order
  // reads adxm.
  m->Name->SetAsString("z");
  EXPECT_EQ(Names(owner->Refs), "adxm");
  owner->Refs->SetSortStyle(fcsDescending);
  EXPECT_EQ(Names(owner->Refs), "mxda");
}

TEST_F(CollectionTest, RemoveAndExtractKeepObjectsDeleteAndClearFreeThem) {
  TTestObject* a = Make("A");
  TTestObject* b = Make("B");
  TTestObject* c = Make("C");
  for (TTestObject* o : {a, b, c}) owner->Items->Append(o);
  EXPECT_EQ(a->GetParent(), owner);

  owner->Items->Remove(0);
  owner->Items->Extract(b);
  EXPECT_TRUE(freed.empty());
  EXPECT_EQ(Names(owner->Items), "C");
  // Items now holds C and A, so deleting index 0 frees C, and Clear then frees A.
  owner->Items->Append(a);
  owner->Items->Delete(0);
  EXPECT_EQ(freed, (std::vector<std::string>{"C"}));
  owner->Items->Clear();
  EXPECT_EQ(freed, (std::vector<std::string>{"C", "A"}));
  // Extract left b alive and outside the collection, so Clear did not free it.
  b->Free();
}

TEST_F(CollectionTest, AReferenceTextThatFindsNothingLeavesOnFirstRead) {
  TTestObject* a = Make("A");
  owner->Refs->AddReference("TTestWorkSpace|A");
  owner->Refs->AddReference("TTestWorkSpace|Nobody");
  // Adding a text does not look it up, so both count here. Reading item 0 resolves them and drops
  // the one that finds no object.
  EXPECT_EQ(owner->Refs->ReferenceCount(), 2);
  EXPECT_EQ(owner->Refs->GetItem(0), a);
  EXPECT_EQ(owner->Refs->ReferenceCount(), 1);
  EXPECT_EQ(owner->Refs->GetReferences(0)->GetResolvedObject(), a);
}

TEST_F(CollectionTest, DestroyingAnItemElsewhereTakesItOutOfReferenceCollections) {
  TTestObject* a = Make("A");
  TTestObject* b = Make("B");
  owner->Refs->Append(a);
  owner->Refs->Append(b);
  a->Free();
  EXPECT_EQ(Names(owner->Refs), "B");
  owner->Refs->Clear();
  EXPECT_EQ(freed, (std::vector<std::string>{"A"}));  // a reference collection frees nothing
}

TEST_F(CollectionTest, ChangesReachTheOwnerAndTheCollectionHandler) {
  TNoticeCounter n(owner);
  int handler = 0;
  owner->Items->OnCollectionChange = [&](TObject*) {
    // The Changed call below would bring a second entry if the collection did not guard against
    // it, and the count would pass 1.
    ++handler;
    owner->Items->Changed();  // never re-entered
  };
  ws.Dirty = false;
  owner->Items->Append(Make("A"));
  EXPECT_EQ(n.Changes, 2);
  EXPECT_EQ(handler, 1);
  EXPECT_TRUE(ws.Dirty);
  // The handler refers to locals of this test, so it must be gone before TearDown touches the
  // collection again.
  owner->Items->OnCollectionChange = nullptr;
}

TEST_F(CollectionTest, UnimplementedRemovalsRaise) {
  try {
    owner->Items->RemoveLastObject();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Method not implemented");
  }
  EXPECT_THROW(owner->Refs->RemoveObject(owner), Exception);
}

TEST_F(CollectionTest, ElementByNameFindsAttributesAndCollections) {
  // Names are matched without regard to case, and "self" stands for the object itself.
  EXPECT_EQ(owner->ElementByName("self"), owner);
  EXPECT_EQ(owner->ElementByName("items"), owner->Items);
  EXPECT_EQ(owner->ElementByName("NAME"), owner->Name);
  try {
    owner->EvaluateExpression("Missing");
    FAIL();
  } catch (const EFlashExpressionError& e) {
    EXPECT_EQ(e.Message, "Invalid Expression \"Missing\" unknown collection or attribute of TTestObject");
  }
}

}  // namespace
