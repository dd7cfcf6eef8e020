/*
 * Exercises the base layer: class references, exceptions, string and number helpers, string lists,
 * the main-thread queue and the dialog service. The main-thread tests share one TMainThread
 * instance, so each binds it to its own thread first and pumps it explicitly; work queued by a
 * worker runs during that pumping. The dialog test answers from a script instead of showing a box.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <utility>
#include <vector>
#include <thread>

#include "QVA_Class.h"
#include "QVA_DialogService.h"
#include "QVA_Exception.h"
#include "QVA_MainThread.h"
#include "QVA_SysUtils.h"
#include "QVA_TStringList.h"

namespace {
class TAnimal : public TObject {
  QVA_CLASS(TAnimal, TObject)
public:
  virtual std::string Sound() const { return "?"; }
};
class TDog : public TAnimal {
  QVA_CLASS(TDog, TAnimal)
public:
  // Create needs the default constructor, and CreateWith the one taking an int.
  TDog() = default;
  explicit TDog(int AAge) : Age(AAge) {}
  std::string Sound() const override { return "woof"; }
  int Age = 0;
};
QVA_REGISTER_CLASS(TDog);
QVA_CONSTRUCTOR(TDog, TAnimal, int);
}  // namespace

TEST(MetaClass, NamesParentsAndVirtualConstructors) {
  TClass dog = TDog::StaticClass();
  EXPECT_EQ(dog->ClassName(), "TDog");
  EXPECT_EQ(dog->ClassParent(), TAnimal::StaticClass());
  EXPECT_TRUE(dog->InheritsFrom(TObject::StaticClass()));
  EXPECT_FALSE(TAnimal::StaticClass()->InheritsFrom(dog));

  // Create returns a raw pointer that the caller owns.
  std::unique_ptr<TObject> o(dog->Create());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->ClassName(), "TDog");
  EXPECT_EQ(QVAAs<TAnimal>(o.get())->Sound(), "woof");

  std::unique_ptr<TAnimal> aged(dog->CreateWith<TAnimal, int>(7));
  ASSERT_NE(aged, nullptr);
  EXPECT_EQ(static_cast<TDog*>(aged.get())->Age, 7);
  // Registered names are found regardless of case; an unknown name gives null rather than an
  // exception.
  EXPECT_EQ(FindClass("tdog"), dog);
  EXPECT_EQ(FindClass("TCat"), nullptr);
}

TEST(Exceptions, AssertionCarriesTextFileAndLine) {
  try {
    QVAAssert(1 + 1 == 3, "arithmetic broke");
    // Reached only if the assertion fails to throw.
    FAIL();
  } catch (const EAssertionFailed& e) {
    // Text is the bare message, while Message also names the source file.
    EXPECT_EQ(e.Text, "arithmetic broke");
    EXPECT_NE(e.Message.find("BaseTests.cpp"), std::string::npos);
    EXPECT_GT(e.Line, 0);
    EXPECT_EQ(e.ClassName(), "EAssertionFailed");
  }
}

TEST(SysUtils, IntegerConversionsFollowThePlatform) {
  EXPECT_EQ(StrToInt(" 42 "), 42);
  EXPECT_EQ(StrToInt("$1F"), 31);
  EXPECT_EQ(StrToInt("0x1F"), 31);
  EXPECT_EQ(StrToInt("-5"), -5);
  // The whole text must be a number; a leading 12 is not enough, so the default is returned.
  EXPECT_EQ(StrToIntDef("12abc", -1), -1);
  EXPECT_THROW(StrToInt(""), EConvertError);
  EXPECT_EQ(Pos("b", "abcb"), 2);
  // Positions count from 1, and a search from 3 still reports its hit from the start of the
  // string: 4.
  EXPECT_EQ(Pos("b", "abcb", 3), 4);
  EXPECT_EQ(Copy("abcdef", 2, 3), "bcd");
  // A count beyond the end is cut to what is there, and a start beyond the end gives an empty
  // string.
  EXPECT_EQ(Copy("abc", 3, 10), "c");
  EXPECT_EQ(Copy("abc", 4, 1), "");
  EXPECT_EQ(Trim("\t x \r\n"), "x");
}

TEST(StringList, SortedDuplicatesAndValues) {
  TStringList l;
  l.SetSorted(true);
  l.Duplicates = dupIgnore;
  l.Add("b");
  l.Add("A");
  // The comparison ignores case, so "B" duplicates "b" and is dropped, leaving two lines.
  l.Add("B");
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l[0], "A");
  l.Duplicates = dupError;
  EXPECT_THROW(l.Add("a"), EStringListError);

  TStringList v;
  v.Add("Name=Kitchen");
  // The name ends at the first equals sign, so the value keeps the second one.
  v.Add("Address=12=x");
  EXPECT_EQ(v.Values("name"), "Kitchen");
  EXPECT_EQ(v.Values("Address"), "12=x");
  // Setting an empty value removes the whole line.
  v.SetValue("Name", "");
  EXPECT_EQ(v.IndexOfName("Name"), -1);
  EXPECT_THROW(v.Get(5), EStringListError);
}

// A string handed over takes its storage into the list, and is placed and
// counted as a copied one would be.
TEST(StringList, AMovedStringKeepsItsStorageAndItsPlace) {
  TStringList l;
  int changes = 0;
  l.OnChange = [&changes](TStringList*) { ++changes; };
  // Long enough to live on the heap; a short string may sit inside the object itself, and its
  // address would change with a move.
  std::string line(1000, 'x');
  const char* storage = line.data();
  EXPECT_EQ(l.Add(std::move(line)), 0);
  EXPECT_EQ(l[0].data(), storage);
  TObject tag;
  std::string named = "b=2";
  EXPECT_EQ(l.AddObject(std::move(named), &tag), 1);
  EXPECT_EQ(l.Objects(1), &tag);
  EXPECT_EQ(changes, 2);

  TStringList sorted;
  sorted.SetSorted(true);
  sorted.Duplicates = dupIgnore;
  // Each s is a copy made by the loop, so it may be moved from. The final "A" equals "a" and is
  // ignored.
  for (std::string s : {"c", "a", "b", "A"}) sorted.Add(std::move(s));
  EXPECT_EQ(sorted.Lines(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringList, TextAndDelimitedForms) {
  TStringList l;
  // All three kinds of line break are accepted, and the closing one adds no empty line. Text
  // writes each as CR LF.
  l.SetText("one\r\ntwo\nthree\r");
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Text(), "one\r\ntwo\r\nthree\r\n");
  l.SetCommaText("a,\"b c\",\"d\"\"e\"");
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l[1], "b c");
  EXPECT_EQ(l[2], "d\"e");
  EXPECT_EQ(l.CommaText(), "a,\"b c\",\"d\"\"e\"");
}

namespace {
struct TRecorder : TMessageTarget {
  std::vector<uint32_t> got;
  void HandleMessage(const TMessage& m) override { got.push_back(m.Msg); }
};
}  // namespace

TEST(MainThread, SynchronizeRunsInMainThreadAndPassesExceptions) {
  auto& mt = TMainThread::Instance();
  mt.BindToCurrentThread();
  std::atomic<bool> ranInMain{false};
  std::atomic<bool> caught{false};
  std::thread worker([&] {
    mt.Synchronize([&] { ranInMain = mt.IsMainThread(); });
    try {
      mt.Synchronize([] { throw Exception("boom"); });
    } catch (const Exception& e) {
      caught = e.Message == "boom";
    }
  });
  // The worker waits inside Synchronize until this thread runs its call, so pumping must come
  // before join; joining first would block both threads.
  EXPECT_TRUE(mt.ProcessMessagesUntil([&] { return caught.load(); }, std::chrono::seconds(5),
                                      std::chrono::milliseconds(5)));
  worker.join();
  EXPECT_TRUE(ranInMain);
}

TEST(MainThread, PostedMessagesToADestroyedTargetAreDropped) {
  auto& mt = TMainThread::Instance();
  mt.BindToCurrentThread();
  TRecorder kept;
  {
    TRecorder gone;
    // The target is destroyed with its message still queued, so only the message to kept may be
    // delivered.
    mt.Post(&gone, TMessage{1, 0, 0, {}});
  }
  mt.Post(&kept, TMessage{2, 0, 0, {}});
  mt.ProcessMessages();
  EXPECT_EQ(kept.got, std::vector<uint32_t>{2});
}

TEST(MainThread, TimersFireUntilKilled) {
  auto& mt = TMainThread::Instance();
  mt.BindToCurrentThread();
  int fired = 0;
  const uint32_t id = mt.SetTimer(std::chrono::milliseconds(5), [&] { ++fired; });
  EXPECT_TRUE(mt.ProcessMessagesUntil([&] { return fired >= 2; }, std::chrono::seconds(5)));
  mt.KillTimer(id);
  const int after = fired;
  // Four timer periods pass, enough for a timer that was still alive to raise the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  mt.ProcessMessages();
  EXPECT_EQ(fired, after);
}

// A wait for the main thread's work sleeps until there is some: what ends
// it (queued work, a notice, a timer falling due) makes one more pass, where
// a wait that looked again every few milliseconds would make dozens.
TEST(MainThread, AWaitWakesOnItsEventAndNotBefore) {
  using namespace std::chrono_literals;
  auto& mt = TMainThread::Instance();
  mt.BindToCurrentThread();
  // Clears what earlier tests left queued, which could otherwise add passes to the first wait.
  mt.ProcessMessages();
  struct TCase {
    const char* Name;
    std::function<void(std::atomic<bool>& Done)> FromWorker;  // runs 200 ms after the wait began
    std::function<void(std::atomic<bool>& Done)> FromMain;   // before the wait
  };
  uint32_t timer = 0;
  const std::vector<TCase> cases = {
      {"queued work", [&](std::atomic<bool>& Done) { mt.Queue([&Done] { Done = true; }); }, nullptr},
      {"a notice",
       [&](std::atomic<bool>& Done) {
         // The flag is set before the notice, so the pass that the notice triggers finds it true.
         Done = true;
         mt.Notify();
       },
       nullptr},
      {"a timer", nullptr, [&](std::atomic<bool>& Done) { timer = mt.SetTimer(200ms, [&Done] { Done = true; }); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::atomic<bool> done{false};
    int passes = 0;
    if (c.FromMain) c.FromMain(done);
    std::thread worker([&] {
      // The timer case has no worker part; its timer is set in the main thread before the wait.
      if (!c.FromWorker) return;
      std::this_thread::sleep_for(200ms);
      c.FromWorker(done);
    });
    EXPECT_TRUE(mt.ProcessMessagesUntil(
        [&] {
          ++passes;
          return done.load();
        },
        10s));
    worker.join();
    // Resetting the number to 0 keeps the timer from being killed again by a later case.
    if (timer) mt.KillTimer(std::exchange(timer, 0));
    // One pass at the start and one after the event, with one to spare. Looking every 5 ms during
    // the 200 ms would take about 40.
    EXPECT_LE(passes, 3);
  }
}

TEST(DialogService, ScriptedServiceRecordsAndAnswers) {
  TScriptedDialogService script;
  TDialogServiceScope scope(script);
  // One scripted answer serves one box, so the second box below falls back to its default, mbYes.
  script.AnswerNext(mbNo);
  EXPECT_EQ(DialogService().MessageBox({"Cap", "Text", {mbYes, mbNo}, mbYes}), mbNo);
  EXPECT_EQ(DialogService().MessageBox({"Cap", "Again", {mbYes, mbNo}, mbYes}), mbYes);
  ASSERT_EQ(script.MessageBoxes().size(), 2u);
  EXPECT_EQ(script.MessageBoxes()[1].Text, "Again");
}
