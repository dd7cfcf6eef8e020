/*
 * Exercises handles that present a root element, either a list or a single attribute, as a
 * counted, sortable and selectable set of items. A tracked handle reports value and list changes
 * through callbacks, and other handles can follow it or pass through to it, sharing its root and
 * selection. The fixture fills a list in unsorted order, and the tests then change the sort, the
 * index or the model and compare what the handle shows and reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "QVA_FlashHandle.h"

namespace {

class FlashHandleTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* n : {"b", "a", "c"}) owner->Items->Append(Make(n));
    handle.OnFlashValueChanged = [this](TObject*, TFlashElement*, const std::string& V) { values.push_back(V); };
    handle.OnFlashListChanged = [this](TFlashHandle*) { ++listChanges; };
  }
  // The callbacks write to values, which is declared after handle and so is destroyed before it.
  // Notifying is switched off before the model is torn down.
  void TearDown() override {
    handle.Notifying = false;
    owner->Free();
  }
  TTestObject* Make(const std::string& Name) { return NewFlash<TTestObject>(&ws, Name); }
  TTestObject* Item(int I) { return static_cast<TTestObject*>(owner->Items->GetItem(I)); }
  // Joins the item texts in the order the handle presents them; with one-letter names the result
  // reads as the order itself.
  std::string Positions() {
    std::string r;
    for (int i = 0; i < handle.GetCount(); ++i) r += handle.GetItems(i)->GetAsString();
    return r;
  }

  TTestWorkSpace ws;
  TTestStudio studio{&ws};
  TTestObject* owner = Make("Owner");
  TFlashTrackedHandle handle;
  std::vector<std::string> values;
  int listChanges = 0;
};

TEST_F(FlashHandleTest, SortedPositionsFollowTheTextsButIndexOfGivesTheItemNumber) {
  handle.SetRootElement(owner->Items);
  const struct {
    TFlashHandleSortStyle style;
    const char* order;
  } cases[] = {{fssNone, "bac"}, {fssAscending, "abc"}, {fssDescending, "cba"}};
  for (const auto& c : cases) {
    handle.SetSort(c.style);
    EXPECT_EQ(Positions(), c.order) << int(c.style);
    // IndexOf answers with the place in the underlying list: "a" stays at 1 although it is shown
    // at position 0 ascending and 2 descending.
    EXPECT_EQ(handle.IndexOf(Item(1)), 1) << int(c.style);  // "a"
  }
  EXPECT_EQ(handle.GetItems(0), Item(2));  // descending: c first
}

TEST_F(FlashHandleTest, TheCurrentElementIsTheSelectedItemAndTheIndexIsClamped) {
  handle.SetRootElement(owner->Items);
  EXPECT_EQ(handle.GetCurrentElement(), Item(0));
  EXPECT_EQ(values, std::vector<std::string>{"b"});
  // With three items, 5 is clamped to the last index, 2. Any negative index becomes -1, which
  // means no selection.
  handle.SetItemIndex(5);
  EXPECT_EQ(handle.GetItemIndex(), 2);
  EXPECT_EQ(handle.GetCurrentElement(), Item(2));
  handle.SetItemIndex(-3);
  EXPECT_EQ(handle.GetItemIndex(), -1);
  EXPECT_EQ(handle.GetCurrentElement(), nullptr);
  EXPECT_EQ(handle.GetFollowedElement(false), nullptr);
  // With nothing selected, the flag decides between nil and falling back to the root list.
  EXPECT_EQ(handle.GetFollowedElement(true), owner->Items);
}

TEST_F(FlashHandleTest, ChangesOfTheModelAreReported) {
  handle.SetRootElement(owner->Items);
  // Taken after the root is set, so that reports caused by setting it do not count as the append.
  const int lists = listChanges;
  owner->Items->Append(Make("d"));
  EXPECT_GT(listChanges, lists);
  EXPECT_EQ(handle.GetCount(), 4);

  TFlashTrackedHandle attr;
  std::vector<std::string> seen;
  attr.OnFlashValueChanged = [&](TObject*, TFlashElement*, const std::string& V) { seen.push_back(V); };
  attr.SetRootElement(Item(1)->Name);
  EXPECT_EQ(attr.GetCount(), 1);
  // A root that is a single attribute counts as one item, and the handle returns it even for index
  // 7.
  EXPECT_EQ(attr.GetItems(7), Item(1)->Name);
  seen.clear();
  Item(1)->Name->SetAsString("z");
  EXPECT_EQ(seen, std::vector<std::string>{"z"});
  attr.SetRootElement(Item(1)->Name);  // the same root again: nothing
  EXPECT_EQ(seen.size(), 1u);
  // seen is declared after attr and is destroyed first, so the callback that writes to it is
  // silenced here.
  attr.Notifying = false;
}

TEST_F(FlashHandleTest, ADestroyedCurrentItemGivesWayToTheNext) {
  handle.SetRootElement(owner->Items);
  TTestObject* first = Item(0);
  TTestObject* second = Item(1);
  owner->Items->Delete(0);
  (void)first;
  // The selected index stays at 0, where the former second item now sits.
  EXPECT_EQ(handle.GetCurrentElement(), second);
}

TEST_F(FlashHandleTest, FollowersShareTheListAndDropADestroyedRoot) {
  TTestObject* other = Make("Other");
  handle.SetRootElement(other->Items);
  for (const char* n : {"x", "y"}) other->Items->Append(Make(n));
  handle.Changed();

  TFlashTrackedHandle follower;
  follower.SetFollowedFlashHandle(&handle);
  TFlashPassThruHandle pass(&handle);
  std::vector<std::string> passValues;
  pass.OnFlashValueChanged = [&](TObject*, TFlashElement*, const std::string& V) { passValues.push_back(V); };
  EXPECT_TRUE(follower.GetInFollowMode());
  follower.SetRootElement(owner->Items);  // ignored while following
  EXPECT_EQ(follower.GetRootElement(), other->Items);
  EXPECT_EQ(follower.GetCount(), 2);
  // The follower has no selection of its own: the index goes to the followed handle, and the
  // pass-through handle reports the newly selected "y".
  follower.SetItemIndex(1);
  EXPECT_EQ(handle.GetItemIndex(), 1);
  EXPECT_EQ(pass.GetCurrentElement(), other->Items->GetItem(1));
  EXPECT_EQ(passValues.back(), "y");

  // Destroying the root's owner must clear the root in the shared handle, or all three handles
  // would keep pointing at a freed list.
  other->Free();
  EXPECT_EQ(handle.GetRootElement(), nullptr);
  EXPECT_EQ(handle.GetCurrentElement(), nullptr);
  EXPECT_EQ(pass.GetCount(), 0);
  follower.Notifying = false;
}

TEST_F(FlashHandleTest, RefusedCalls) {
  EXPECT_THROW(handle.SetItems(0, nullptr), Exception);
  try {
    handle.SetItems(0, nullptr);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Method call not yet implemented");
  }
  try {
    TFlashPassThruHandle nowhere(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot PassThru to a nil FlashHandle");
  }
  EXPECT_THROW(TFlashHandleFollower(nullptr), EAssertionFailed);
}

}  // namespace
