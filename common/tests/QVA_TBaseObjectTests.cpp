/*
 * Tests the base object's change notification, the object list's ownership rules, the counting of
 * live instances per class, and the helpers that find an object or class in a list. Small tracked
 * classes bump a counter when destroyed, so a test can tell exactly what a list has freed.
 * Instance counting depends on whether a debugger is attached; the tests override that state and
 * also replace the dialog service, so the report about unfreed objects is recorded and can be
 * inspected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "APIDlgs.h"
#include "QVA_DialogService.h"
#include "QVA_TBaseObject.h"
#include "QVA_VCL.h"

namespace {
// Counts its own destructions, so tests see exactly what a list freed.
class TTracked : public TBASEObject {
  QVA_CLASS(TTracked, TBASEObject)
public:
  TTracked() = default;
  explicit TTracked(int* AFreed) : Freed(AFreed) {}
  // The counter is optional and must outlive the object, as it is written to during destruction.
  ~TTracked() override {
    if (Freed) ++*Freed;
  }
  int* Freed = nullptr;
};

class TOtherTracked : public TBASEObject {
  QVA_CLASS(TOtherTracked, TBASEObject)
};

class TTrackedManager : public TObjectManager {
  QVA_CLASS(TTrackedManager, TObjectManager)
public:
  TTracked* GetItem(int Index) const { return GetItemAs<TTracked>(Index); }
};

// Fixes the debugger state for one scope. The destructor passes -1, which hands the decision back
// to real detection, so later tests do not inherit the setting.
struct TDebuggerPinned {
  explicit TDebuggerPinned(int Value) { SetDebuggerAttachedOverride(Value); }
  ~TDebuggerPinned() { SetDebuggerAttachedOverride(-1); }
};

// A missing class gives INT32_MIN because 0 and negative numbers are both real counts here.
int CountOf(const std::string& ClassName) {
  const TStringList lines = ClassCountLines();
  const int i = lines.IndexOfName(ClassName);
  return i < 0 ? INT32_MIN : GetExistingValue(i);
}
}  // namespace

TEST(TBASEObjectUpdate, NestedBracketsNotifyOnceAtOutermostEndUpdate) {
  TBASEObject o;
  int calls = 0;
  TObject* sender = nullptr;
  o.OnChange = [&](TObject* s) {
    ++calls;
    sender = s;
  };
  o.BeginUpdate();
  o.BeginUpdate();
  o.BeginUpdate();
  EXPECT_TRUE(o.GetUpdating());
  // Three brackets are open, so the count falls from 3 to 1 over these two calls, and only
  // reaching 0 notifies.
  o.EndUpdate();
  o.EndUpdate();
  EXPECT_EQ(calls, 0);
  o.EndUpdate();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(sender, &o);
  EXPECT_FALSE(o.GetUpdating());
}

TEST(TBASEObjectUpdate, ChangedInsideBracketNotifiesAtOnceAndAgainAtClose) {
  TBASEObject o;
  int calls = 0;
  o.OnChange = [&](TObject*) { ++calls; };
  o.BeginUpdate();
  // A direct change is not held back by the open bracket, and it does not use up the notification
  // due at the close, which makes two calls.
  o.Changed();
  EXPECT_EQ(calls, 1);
  o.EndUpdate();
  EXPECT_EQ(calls, 2);
}

TEST(TBASEObjectUpdate, UnmatchedEndUpdateGoesBelowZeroWithoutNotifying) {
  TBASEObject o;
  int calls = 0;
  o.OnChange = [&](TObject*) { ++calls; };
  o.EndUpdate();
  EXPECT_EQ(o.GetUpdateCount(), -1);
  EXPECT_FALSE(o.GetUpdating());
  // The counter is now off by one: the next bracket ends at -1, not 0.
  o.BeginUpdate();
  o.EndUpdate();
  EXPECT_EQ(calls, 0);
}

TEST(TObjectManagerOwnership, ClearFreesOwnedObjectsInOrder) {
  std::vector<int> order;
  // Records its id as it is destroyed, so the test sees the order as well as the number of objects
  // freed.
  struct TOrdered : TObject {
    TOrdered(std::vector<int>* AOrder, int AId) : Order(AOrder), Id(AId) {}
    ~TOrdered() override { Order->push_back(Id); }
    std::vector<int>* Order;
    int Id;
  };
  TObjectManager m;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(m.AddObject(new TOrdered(&order, i)), i);
  m.Clear();
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST(TObjectManagerOwnership, NotOwningClearAndRemoveFreeNothing) {
  int freed = 0;
  // These live on the stack, so a list that tried to delete them would be freeing memory that
  // never came from new. Ownership is switched off before they are added.
  TTracked a(&freed), b(&freed);
  TObjectManager m;
  m.OwnsObjects = false;
  m.AddObject(&a);
  m.AddObject(&b);
  m.RemoveObject(&a);
  EXPECT_EQ(m.GetCount(), 1);
  m.Clear();
  EXPECT_EQ(m.GetCount(), 0);
  EXPECT_EQ(freed, 0);
}

// An object that is not in the list was never the list's to free; freeing it
// would leave its real owner with a dangling pointer.
TEST(TObjectManagerOwnership, RemoveObjectFreesOnlyWhatTheListOwned) {
  int freed = 0;
  TObjectManager m;
  auto* inList = new TTracked(&freed);
  m.AddObject(inList);
  // Kept on the stack as well, so an attempt by the list to free it would be a real memory error
  // and not just a wrong count.
  TTracked outside(&freed);
  m.RemoveObject(&outside);
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(m.GetCount(), 1);
  m.RemoveObject(inList);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(m.GetCount(), 0);
}

TEST(TObjectManagerOwnership, RemoveObjectTakesFirstOccurrenceAndRemoveLastTheLast) {
  int freed = 0;
  TObjectManager m;
  m.OwnsObjects = false;
  TTracked a(&freed), b(&freed);
  m.AddObject(&a);
  m.AddObject(&b);
  m.AddObject(&a);  // no duplicate check
  // The list goes from a, b, a to b, a. Removing the last entry then leaves b, which shows that
  // the two calls work from opposite ends.
  m.RemoveObject(&a);
  ASSERT_EQ(m.GetCount(), 2);
  EXPECT_EQ(m.GetItemAs(0), &b);
  EXPECT_EQ(m.GetItemAs(1), &a);
  m.RemoveLastObject();
  ASSERT_EQ(m.GetCount(), 1);
  EXPECT_EQ(m.GetItemAs(0), &b);
  m.RemoveLastObject();
  m.RemoveLastObject();  // empty: nothing happens
  EXPECT_EQ(m.GetCount(), 0);
}

TEST(TObjectManagerOwnership, DestructorFreesOwnedEntries) {
  int freed = 0;
  {
    TTrackedManager m;
    m.AddObject(new TTracked(&freed));
    m.AddObject(new TTracked(&freed));
  }
  EXPECT_EQ(freed, 2);
}

TEST(TObjectManagerItems, TypedGetItemChecksIndexAndClass) {
  TTrackedManager m;
  auto* t = new TTracked();
  m.AddObject(t);
  m.AddObject(new TOtherTracked());
  EXPECT_EQ(m.GetItem(0), t);
  // The index is valid but the object has the wrong class, so the cast raises. The two calls after
  // it fail earlier, on the index.
  EXPECT_THROW(m.GetItem(1), EInvalidCast);
  EXPECT_THROW(m.GetItem(2), EListError);
  EXPECT_THROW(m.GetItem(-1), EListError);
}

TEST(TObjectManagerItems, ManagersAreCreatableByClassReference) {
  // The manager is built from its class reference and reached through an ancestor type, so the
  // checks below cover the defaults that such a manager starts with: owning and empty.
  std::unique_ptr<TObject> o(TTrackedManager::StaticClass()->Create());
  auto* m = QVAAs<TCustomObjectManager>(o.get());
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->OwnsObjects);
  EXPECT_EQ(m->GetCount(), 0);
  EXPECT_TRUE(TObjectManager::StaticClass()->InheritsFrom(TBASEObject::StaticClass()));
}

TEST(InstanceCounting, CountsLiveInstancesPerClassWhileDebuggerAttached) {
  TDebuggerPinned pin(1);
  // Totals are compared with this starting value, because other tests in the same process may have
  // left counts behind.
  const int before = GetObjectCount();
  auto* a = new TTracked();
  auto* b = new TTracked();
  TOtherTracked c;
  EXPECT_EQ(GetObjectCount(), before + 3);
  EXPECT_EQ(CountOf("TTracked"), 2);
  EXPECT_EQ(CountOf("TOtherTracked"), 1);
  delete a;
  EXPECT_EQ(CountOf("TTracked"), 1);
  delete b;
  EXPECT_EQ(CountOf("TTracked"), 0);  // the line stays, at 0
}

TEST(InstanceCounting, NothingIsCountedWithoutDebugger) {
  TDebuggerPinned pin(0);
  const int lines = ClassCountLines().Count();
  const int count = GetObjectCount();
  TTracked a;
  TOtherTracked b;
  // The number of lines is compared too, since a class must not even get an entry while nothing is
  // counted.
  EXPECT_EQ(ClassCountLines().Count(), lines);
  EXPECT_EQ(GetObjectCount(), count);
  TScriptedDialogService dialogs;
  TDialogServiceScope scope(dialogs);
  FinalizeInstanceCounting();
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

TEST(InstanceCounting, UnfreedObjectsAreReportedAtFinalization) {
  TScriptedDialogService dialogs;
  // The scripted service has to be in place before finalization runs, so that the message box is
  // recorded there. It is declared after the service it refers to and is therefore torn down
  // first.
  TDialogServiceScope scope(dialogs);
  TDebuggerPinned pin(1);
  auto leaked = std::make_unique<TOtherTracked>();
  FinalizeInstanceCounting();
  ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
  const auto box = dialogs.MessageBoxes()[0];
  EXPECT_EQ(box.Caption, "QVA Debug");
  EXPECT_EQ(box.Text, "Unfreed Objects. Check Debug Output");
  EXPECT_EQ(box.Buttons, (TMsgDlgButtons{mbOK}));
  // Once the object is gone a second finalization must stay silent, so the number of boxes remains
  // 1.
  leaked.reset();
  FinalizeInstanceCounting();
  EXPECT_EQ(dialogs.MessageBoxes().size(), 1u);
}

TEST(InstanceCounting, CountBelowZeroIsReported) {
  TScriptedDialogService dialogs;
  TDialogServiceScope scope(dialogs);
  // The counting functions are called directly, without objects and without pinning a debugger.
  // One up and one down gives 0 and no report; the extra step down gives -1, which must be
  // reported too.
  IncrementClassCount(TOtherTracked::StaticClass());
  DecrementClassCount(TOtherTracked::StaticClass());
  DisplayUnfreedObjects();
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
  DecrementClassCount(TOtherTracked::StaticClass());
  EXPECT_EQ(CountOf("TOtherTracked"), -1);
  DisplayUnfreedObjects();
  EXPECT_EQ(dialogs.MessageBoxes().size(), 1u);
}

TEST(DebuggerDetection, KernelSaysNoTracerUnderTests) {
  SetDebuggerAttachedOverride(-1);
  // The test runner is not traced (a sanitizer does not ptrace its process).
  EXPECT_FALSE(DebuggerAttached());
}

TEST(CaseDispatch, IndexOfIdentityAndAncestry) {
  TTracked a, b;
  TOtherTracked c;
  // The same object sits at 1 and 2, and the first position is returned.
  EXPECT_EQ(CaseObject(&b, {&a, &b, &b}), 1);
  EXPECT_EQ(CaseObject(&c, {&a, &b}), -1);
  // The first class that the object descends from wins, so the ancestor at 1 is found before the
  // exact class at 2.
  EXPECT_EQ(CaseObjectInheritsFrom(&a, {TOtherTracked::StaticClass(), TBASEObject::StaticClass(),
                                        TTracked::StaticClass()}),
            1);
  EXPECT_EQ(CaseObjectInheritsFrom(&c, {TTracked::StaticClass()}), -1);
  // Classes are compared for identity here, so the ancestor at 0 is passed over, unlike in the
  // search by inheritance above.
  EXPECT_EQ(CaseClass(TTracked::StaticClass(), {TBASEObject::StaticClass(), TTracked::StaticClass()}), 1);
  EXPECT_EQ(CaseClass(TBASEObject::StaticClass(), {TTracked::StaticClass()}), -1);
}

// The debugger may go away while counted objects live; freeing them then must
// not leave the counting with pointers to freed objects (ASan watches). Kept
// last: it leaves a count behind on purpose.
TEST(InstanceCountingZLast, DebuggerLeavingWhileObjectsLiveIsSafe) {
  SetDebuggerAttachedOverride(1);
  auto* counted = new TOtherTracked();
  // Reading the total takes the first object into the count, so this must happen before the second
  // one is made and before the debugger goes away.
  const int withOne = GetObjectCount();
  auto* waiting = new TOtherTracked();  // not yet read back
  SetDebuggerAttachedOverride(0);
  delete waiting;
  delete counted;
  SetDebuggerAttachedOverride(1);
  // The counted one stays counted, as no debugger saw it go; the waiting one
  // leaves no trace.
  EXPECT_EQ(GetObjectCount(), withOne);
  SetDebuggerAttachedOverride(-1);
}
