/*
 * Checks the controllers that stand between a control and a model element named by an expression.
 * A controller takes its root from a link, follows the expression from there, reports the
 * element's text through OnValueChange and writes edits back when its update mode says so. The
 * fixture links one unit, keeps a second to switch to and records the texts shown, so tests can
 * follow both directions. Later tests cover controllers on a shared list and expression links that
 * work without a control.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlashModelTestSupport.h"
#include "QVA_FlashController.h"
#include "QVA_TGuiController.h"

namespace {

// A form with one object link on the unit, and the controls' owner.
class ControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    unit = NewFlash<TUnit>(&server);
    unit->Name->SetAsString("Kitchen");
    other = NewFlash<TUnit>(&server);
    other->Name->SetAsString("Hall");
    partner = new TObjectReferenceAttribute(unit->GetAttributeManager(), "Partner");
    enabled = new TBooleanAttribute(unit->GetAttributeManager(), "Enabled");
    enabled->TrueText = "Yes";
    enabled->FalseText = "No";
    // The second unit needs a Partner too, because one test moves the link there while a path
    // starting with Partner is bound. This reference stays empty, so that path ends at nothing.
    new TObjectReferenceAttribute(other->GetAttributeManager(), "Partner");
    other->AddGroup("Porch");
    other->AddGroup("Loft");
    link = new TFlashObjectLink(&form);
    link->SetFlashObject(unit);
  }
  void TearDown() override {
    // Goes from user to used: the controllers first, then the control and the link they were
    // given, and last the units the link points at.
    owned.clear();
    delete control;
    control = nullptr;
    delete link;
    link = nullptr;
    unit->Free();
    other->Free();
  }
  // The handler and mode are set before activation, so the first text shown is recorded as well.
  // The controller belongs to the owned list, and tests drop it by clearing that list.
  template <class C>
  C* Bind(const std::string& Expression, TFlashControllerUpdateMode Mode = umExit) {
    auto* c = new C(control);
    owned.emplace_back(c);
    c->OnValueChange = [this](TObject*, TFlashElement*, const std::string& V) { shown.push_back(V); };
    c->UpdateMode = Mode;
    c->SetRootLink(link);
    c->SetExpression(Expression);
    c->SetActive(true);
    return c;
  }

  TTextIdWorkSpace server;
  TUnit* unit = nullptr;
  TUnit* other = nullptr;
  TObjectReferenceAttribute* partner = nullptr;
  TBooleanAttribute* enabled = nullptr;
  TComponent form;
  TComponent* control = new TComponent();
  TFlashObjectLink* link = nullptr;
  std::vector<std::string> shown;
  std::vector<std::unique_ptr<TFlashExpressionController>> owned;
};

TEST_F(ControllerTest, AStringControllerWritesAsItsUpdateModeSays) {
  // The columns give the attribute's value after two edits, after leaving the control and after
  // Apply. umChange writes on each edit, umExit waits for the exit, and umManual writes only on
  // Apply.
  const struct {
    TFlashControllerUpdateMode mode;
    const char* afterEdits;
    const char* afterExit;
    const char* afterApply;
  } cases[] = {
      {umChange, "AB", "AB", "AB"},
      {umExit, "Kitchen", "AB", "AB"},
      {umManual, "Kitchen", "Kitchen", "AB"},
  };
  for (const auto& c : cases) {
    // The round before left "AB" in the attribute.
    unit->Name->SetAsString("Kitchen");
    auto* s = Bind<TFlashStringController>("Name", c.mode);
    EXPECT_EQ(s->GetAsString(), "Kitchen");
    s->SetAsString("A");
    s->SetAsString("AB");
    EXPECT_EQ(unit->Name->GetAsString(), c.afterEdits) << int(c.mode);
    // The controller returns the pending edit in every mode, even while the attribute still holds
    // "Kitchen".
    EXPECT_EQ(s->GetAsString(), "AB");
    s->ExitingControl();
    EXPECT_EQ(unit->Name->GetAsString(), c.afterExit) << int(c.mode);
    s->Apply();
    EXPECT_EQ(unit->Name->GetAsString(), c.afterApply) << int(c.mode);
    owned.clear();
  }
}

TEST_F(ControllerTest, EditsThatChangeNothingOrMayNotChangeAnythingAreIgnored) {
  auto* s = Bind<TFlashStringController>("Name");
  s->SetAsString("Kitchen");  // what the control already shows
  EXPECT_FALSE(s->GetModified());
  s->ReadOnly = true;
  s->SetAsString("Cellar");
  s->Apply();
  EXPECT_EQ(unit->Name->GetAsString(), "Kitchen");
  // Lifted again so that the next refusal is due to the inactive state alone.
  s->ReadOnly = false;
  s->SetActive(false);  // inactive: nothing is applied
  s->SetAsString("Cellar");
  s->Apply();
  EXPECT_EQ(unit->Name->GetAsString(), "Kitchen");
}

TEST_F(ControllerTest, ModelChangesReachTheControl) {
  // Partner is still empty, so the path breaks off at its first step and the nil text is shown.
  auto* s = Bind<TFlashStringController>("Partner.Groups[0].Name");
  s->SetNilRepresentation("<none>");  // nothing bound: shown at once
  EXPECT_EQ(shown.back(), "<none>");
  partner->SetFlashObject(other);  // the path now names another element
  EXPECT_EQ(shown.back(), "Porch");
  other->Groups->GetItem(0)->ElementByName("Name")->SetAsString("Lobby");  // the element's value
  EXPECT_EQ(shown.back(), "Lobby");
  {
    TGuiLock lock;  // a change further down the path waits for the lock
    // Moves "Loft" in front of "Lobby", so Groups[0] now names another group. The control keeps
    // the old text until the lock goes out of scope at the end of this block.
    other->Groups->ChangePosition(1, 0);
    EXPECT_EQ(shown.back(), "Lobby");
  }
  EXPECT_EQ(shown.back(), "Loft");
  // The other unit's own Partner is empty, so the same path finds nothing again.
  link->SetFlashObject(other);  // the link's object replaced: re-bound at once
  EXPECT_EQ(shown.back(), "<none>");
  EXPECT_EQ(s->GetAsString(), "<none>");
}

TEST_F(ControllerTest, AVetoedWriteShowsTheModelValueAgainAndIsPassedOn) {
  unit->Name->MaxLength = 8;
  // With umChange the write happens inside SetAsString, so the refusal of 13 characters against a
  // limit of 8 reaches the caller there.
  auto* s = Bind<TFlashStringController>("Name", umChange);
  // Emptied so that the last text shown must come from the refused write and not from binding.
  shown.clear();
  EXPECT_THROW(s->SetAsString("Much too long"), EFlashAttributeValidationException);
  EXPECT_EQ(unit->Name->GetAsString(), "Kitchen");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "Kitchen");
  EXPECT_FALSE(s->GetModified());
}

TEST_F(ControllerTest, ABooleanControllerReadsTheAttributesTrueText) {
  enabled->SetAsBoolean(true);
  auto* b = Bind<TFlashBooleanController>("Enabled", umChange);
  EXPECT_EQ(shown.back(), "Yes");
  EXPECT_TRUE(b->GetAsBoolean());
  // Cached text is matched with TrueText trimmed and without regard to case, so " yes " counts as
  // true against "Yes".
  b->UpdateCachedValue(enabled, " yes ");
  b->SetAsBoolean(true);  // the cached value: nothing to do
  EXPECT_FALSE(b->GetModified());
  b->SetAsBoolean(false);
  EXPECT_FALSE(enabled->AsBoolean());
}

TEST_F(ControllerTest, AnElementControllerOnAReferenceSetsWhatItNames) {
  auto* e = Bind<TFlashElementController>("Partner", umChange);
  EXPECT_TRUE(e->HandleIsReference());
  EXPECT_TRUE(e->CanAcceptValue());
  // On a reference the write changes what the attribute points to, and the controller's handle
  // moves on to the new target.
  e->SetAsElement(other);
  EXPECT_EQ(partner->GetFlashObject(), other);
  EXPECT_EQ(e->GetHandle()->GetCurrentElement(), other);
}

TEST_F(ControllerTest, AnEmptyExpressionSharesTheRootLinksListUnlessSorted) {
  auto* list = new TFlashCollectionVariable(&form);
  for (TGroup* g : {unit->AddGroup("b"), unit->AddGroup("a"), unit->AddGroup("c")}) list->Add(g);
  auto* shared = new TFlashElementController(control);
  shared->SetRootLink(list);
  shared->SetActive(true);
  // With no expression of its own, the handle follows the list's handle, so setting its item index
  // to 2 moves the list's too.
  EXPECT_TRUE(shared->GetHandle()->GetInFollowMode());
  shared->GetHandle()->SetItemIndex(2);
  EXPECT_EQ(list->GetHandle()->GetItemIndex(), 2);
  EXPECT_EQ(shared->GetAsElement(), unit->Groups->GetItem(2));

  auto* sorted = new TFlashElementController(control);
  sorted->SetRootLink(list);
  sorted->SetRootLinkAsList(true);
  sorted->SetSort(fssDescending);
  sorted->SetActive(true);
  // A sorted view needs an order of its own and cannot follow the list. Descending, the groups b,
  // a, c begin with "c", which stands at index 2 in the unit.
  EXPECT_FALSE(sorted->GetHandle()->GetInFollowMode());
  EXPECT_EQ(sorted->GetHandle()->GetItems(0), unit->Groups->GetItem(2));  // "c"
  // The controllers go before the list they use as their root.
  delete sorted;
  delete shared;
  delete list;
}

TEST_F(ControllerTest, ObjectExpressionLinksReportOnlyWhileActive) {
  std::vector<std::string> seen;
  {
    TFlashObjectExpressionLink watch;
    watch.SetOnExpressionChange([&](TObject*, TFlashElement*, const std::string& V) { seen.push_back(V); });
    watch.SetFlashObject(unit);
    watch.SetExpression("Name");
    // Setting the object and expression while inactive reports nothing; activation then reports
    // the current value.
    EXPECT_TRUE(seen.empty());
    watch.SetActive(true);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Kitchen");
    watch.SetActive(false);
    // Emptied after switching off, so only the rename to "Pantry" could put anything in it.
    seen.clear();
    unit->Name->SetAsString("Pantry");
    EXPECT_TRUE(seen.empty());
    watch.SetActive(true);
    unit->Name->SetAsString("Larder");
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Larder");
  }
  TFlashLinkManager manager;
  std::string last;
  // A link made through the manager reports without the caller activating it.
  manager.AddObjectExpression(other, "Name", [&](TObject*, TFlashElement*, const std::string& V) { last = V; });
  other->Name->SetAsString("Porch");
  EXPECT_EQ(last, "Porch");

  TFlashExpressionLinkList links;
  links.AddLink();
  EXPECT_NE(links.GetLink(0), nullptr);
  try {
    // The list holds one link, so index 0 is the only valid one.
    links.GetLink(1);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Text, "Invalid index");
  }
}

TEST_F(ControllerTest, AControllerNeedsAnOwnerAndGoesQuietWhileItIsDestroyed) {
  EXPECT_THROW(TFlashStringController(nullptr), EAssertionFailed);
  auto* s = Bind<TFlashStringController>("Name");
  // This only announces the destruction; control and controller both still exist, so the
  // controller can be seen to have gone inactive and to ignore the rename.
  control->Destroying();
  EXPECT_FALSE(s->GetActive());
  shown.clear();
  unit->Name->SetAsString("Attic");
  EXPECT_TRUE(shown.empty());
}

}  // namespace
