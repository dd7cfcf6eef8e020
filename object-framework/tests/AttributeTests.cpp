/*
 * Checks how attributes accept, refuse, convert and announce values, and how their manager and the
 * factory find and make them. The fixture builds a workspace, a studio over it and one owner
 * object, and most tests hang new attributes on that owner's manager. A change can thus be
 * followed from the attribute to its owner and on to the workspace's Dirty flag. Refused values
 * surface as validation exceptions, while some malformed text raises a conversion error instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameworkTestSupport.h"
#include "QVA_Dialogs.h"

namespace {

// Only a validation refusal becomes text here; any other exception passes through and fails the
// test.
std::string RefusalOf(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const EFlashAttributeValidationException& e) {
    return e.Message;
  }
  return "(accepted)";
}

class AttributeTest : public ::testing::Test {
protected:
  // The order matters: the studio takes the workspace's address and the owner is made in that
  // workspace, so the workspace comes first. TearDown frees the owner while both still exist.
  TTestWorkSpace ws;
  TTestStudio studio{&ws};
  TTestObject* owner = NewFlash<TTestObject>(&ws, "Owner");
  void TearDown() override { owner->Free(); }
};

TEST_F(AttributeTest, IntegerBoundsApplyOnlyWhenMaxAndMinDiffer) {
  auto* a = new TIntegerAttribute(owner->GetAttributeManager(), "Level");
  // Max and Min still have their equal starting values, so there is no range to check and -70000
  // passes.
  EXPECT_EQ(RefusalOf([&] { a->SetAsInteger(-70000); }), "(accepted)");

  // 5 lies inside 0 to 10, so setting the bounds does not clamp it. The last check shows that the
  // four refused values left it alone as well.
  a->SetAsInteger(5);
  a->SetMax(10);
  a->SetMin(0);
  EXPECT_EQ(RefusalOf([&] { a->SetAsInteger(11); }), "Value of Integer greater than Max (10)");
  EXPECT_EQ(RefusalOf([&] { a->SetAsInteger(-1); }), "Value of Integer less than Min (0)");
  EXPECT_EQ(RefusalOf([&] { a->SetAsString("11"); }), "Value of Integer greater than Max (10)");
  // For integers, text that is no number is a validation refusal like a value out of range, not a
  // conversion error as with floats.
  EXPECT_EQ(RefusalOf([&] { a->SetAsString("abc"); }), "\"abc\" is not a valid integer");
  EXPECT_EQ(a->AsInteger(), 5);
}

TEST_F(AttributeTest, ARefusedValueIsMessage101000) {
  auto* a = new TIntegerAttribute(owner->GetAttributeManager(), "Level");
  // Setting Max alone already makes the two bounds differ, which switches the check on.
  a->SetMax(10);
  try {
    a->SetAsInteger(11);
    FAIL();
  } catch (const EFlashAttributeValidationException& e) {
    EXPECT_EQ(e.GetErrorID(), 101000);
    // Title, kind and help context come from the error manager's entry for the number; the
    // exception carries the text for this particular value.
    TQVAError* entry = ErrorManager().GetErrorByNumber(101000, false);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Title, "Entered value is not allowed");
    EXPECT_EQ(entry->Kind, mtError);
    EXPECT_EQ(entry->HelpContext, 101000);
    EXPECT_EQ(e.Message, "Value of Integer greater than Max (10)");
  }
}

TEST_F(AttributeTest, StringMaxLength) {
  auto* a = new TStringAttribute(owner->GetAttributeManager(), "Name2");
  // The refusal quotes the name the attribute has at that moment, so it says "Name" and not
  // "Name2".
  a->SetName("Name");
  a->MaxLength = 8;
  EXPECT_EQ(RefusalOf([&] { a->SetAsString("ninechars"); }), "Length of \"Name\" exceeded MaxLength of 8");
  EXPECT_EQ(RefusalOf([&] { a->SetAsString("eightchr"); }), "(accepted)");
  // Characters count, as in the edit box, not the bytes of their UTF-8.
  EXPECT_EQ(RefusalOf([&] { a->SetAsString("K\u00FCchen12"); }), "(accepted)");
  // Eight characters in 17 bytes: seven take two bytes each and the euro sign takes three.
  EXPECT_EQ(RefusalOf([&] { a->SetAsString("\u00C4\u00D6\u00DC\u20AC\u00E4\u00F6\u00FC\u00DF"); }), "(accepted)");
  EXPECT_EQ(RefusalOf([&] { a->SetAsString("K\u00FCchen123"); }), "Length of \"Name\" exceeded MaxLength of 8");
  // A MaxLength of zero means no limit.
  a->MaxLength = 0;
  EXPECT_EQ(RefusalOf([&] { a->SetAsString(std::string(500, 'x')); }), "(accepted)");
}

TEST_F(AttributeTest, StringAsInteger) {
  // Text with "0x" is read as hexadecimal, blanks skipped: "0x1F" is 31 and "00x 10" is 16.
  // Otherwise the digits are picked out, so "a1b2" gives 12. Where nothing can be read the result
  // is 0, without an error.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"0x1F", 31}, {"00x 10", 16}, {"0xZZ", 0}, {"42", 42}, {"-7", -7}, {"a1b2", 12}, {"", 0}};
  auto* a = new TStringAttribute(owner->GetAttributeManager(), "Text");
  for (auto& c : cases) {
    a->SetAsString(c.text);
    EXPECT_EQ(a->AsInteger(), c.value) << c.text;
  }
}

TEST_F(AttributeTest, BooleanTextIsTrueOnlyForTrueText) {
  auto* b = new TBooleanAttribute(owner->GetAttributeManager(), "On");
  // Text is compared with TrueText after trimming and without regard to case. All other text
  // counts as false and raises nothing.
  b->SetAsString(" true ");
  EXPECT_TRUE(b->AsBoolean());
  b->SetAsString("yes");
  EXPECT_FALSE(b->AsBoolean());
  b->TrueText = "Ja";
  b->SetAsString("ja");
  EXPECT_EQ(b->AsInteger(), 1);
}

TEST_F(AttributeTest, SetMaxClampsSilently) {
  auto* a = new TIntegerAttribute(owner->GetAttributeManager(), "Level");
  a->SetAsInteger(8);
  a->GetAsString();
  TNoticeCounter n(a);
  int changes = 0;
  a->OnAttributeChange = [&](TObject*) { ++changes; };
  a->SetMax(5);
  // The stored 8 is above the new Max and becomes 5, yet neither the listener nor the change
  // handler hears of it. Code that caches the value must read it again after SetMax.
  EXPECT_EQ(a->AsInteger(), 5);
  EXPECT_EQ(n.Changes, 0);
  EXPECT_EQ(changes, 0);
}

TEST_F(AttributeTest, ClearingAnIntegerLeavesMinAndAnnouncesOthersAreSilent) {
  TAttributeManager* m = owner->GetAttributeManager();
  auto* i = new TIntegerAttribute(m, "I");
  auto* f = new TFloatAttribute(m, "F");
  auto* d = new TDateAttribute(m, "D");
  auto* b = new TBooleanAttribute(m, "B");
  auto* s = new TStringAttribute(m, "S");
  i->SetMax(100);
  i->SetMin(2);
  i->SetAsInteger(50);
  f->SetAsFloat(1.5);
  d->SetAsDate(40000.5);
  b->SetAsBoolean(true);
  s->SetAsString("x");

  int announced = 0;
  // The handlers are attached after the starting values are set, so those assignments are not
  // counted.
  for (TQVAAttribute* a : {static_cast<TQVAAttribute*>(i), static_cast<TQVAAttribute*>(f),
                           static_cast<TQVAAttribute*>(d), static_cast<TQVAAttribute*>(b),
                           static_cast<TQVAAttribute*>(s)})
    static_cast<TFlashAttribute*>(a)->OnAttributeChange = [&](TObject*) { ++announced; };

  // An integer clears to its Min, here from 50 to 2, because 0 would lie outside the range 2 to
  // 100.
  i->Clear();
  EXPECT_EQ(i->AsInteger(), 2);
  EXPECT_EQ(announced, 1);
  f->Clear();
  d->Clear();
  b->Clear();
  s->Clear();
  // Still 1: the other four values did change, but clearing them called no handler.
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(f->asFloat(), 0.0);
  EXPECT_EQ(d->AsDate(), 0.0);
  EXPECT_FALSE(b->AsBoolean());
  EXPECT_EQ(s->GetAsString(), "");

  i->SetAsInteger(9);
  i->SetAsString("");  // an empty text clears
  EXPECT_EQ(i->AsInteger(), 2);
}

TEST_F(AttributeTest, EmptyTextOnAStringGoesThroughValidation) {
  auto* s = new TStringAttribute(owner->GetAttributeManager(), "S");
  s->SetAsString("x");
  std::string proposed = "?";
  // A string offers empty text to the handler as a proposed value, where an integer would clear.
  // With accept set to false the old "x" stays.
  s->OnValidate = [&](TStringAttribute*, const std::string&, std::string& v, bool& accept) {
    proposed = v;
    accept = false;  // a refusal through the handler is silent
  };
  s->SetAsString("");
  EXPECT_EQ(proposed, "");
  EXPECT_EQ(s->GetAsString(), "x");
}

TEST_F(AttributeTest, EqualValueAnnouncesNothing) {
  auto* s = new TStringAttribute(owner->GetAttributeManager(), "S");
  s->SetAsString("same");
  s->GetAsString();
  TNoticeCounter n(s);
  int changes = 0;
  s->OnAttributeChange = [&](TObject*) { ++changes; };
  // The first assignment has raised Edited, so it is lowered by hand here; assigning an equal
  // value must not raise it again.
  s->Edited = false;
  s->SetAsString("same");
  EXPECT_EQ(n.Changes, 0);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(s->Edited);
  s->SetAsString("other");
  EXPECT_EQ(n.Changes, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(s->Edited);
}

TEST_F(AttributeTest, AChangeInsideAnUpdateReachesTheOwnerOnce) {
  auto* s = new TStringAttribute(owner->GetAttributeManager(), "S");
  TNoticeCounter n(owner);
  ws.Dirty = false;
  s->BeginUpdate();
  EXPECT_TRUE(owner->GetUpdating());
  // Both changes are held back while the update is open. EndUpdate then passes a single notice to
  // the owner, which also marks the workspace dirty.
  s->SetAsString("a");
  s->SetAsString("b");
  EXPECT_EQ(n.Changes, 0);
  s->EndUpdate();
  EXPECT_FALSE(owner->GetUpdating());
  EXPECT_EQ(n.Changes, 1);
  EXPECT_TRUE(ws.Dirty);

  s->SetAsString("c");  // objects announce every change
  EXPECT_EQ(n.Changes, 2);
}

TEST_F(AttributeTest, ManagerLooksUpByNameAndKeepsItsDefaultInRange) {
  TAttributeManager m(nullptr);
  auto* a = new TStringAttribute(&m, "Alpha");
  auto* b = new TStringAttribute(&m, "Beta", "", true);
  EXPECT_EQ(m.AttributeByName("bEtA"), b);
  EXPECT_EQ(m.AttributeByName("Gamma"), nullptr);
  EXPECT_TRUE(b->Programmable);
  EXPECT_FALSE(a->Programmable);
  // Index 1 is Beta. Once Alpha has left, index 0 is the only one in range, so the default moves
  // there; with the list empty it becomes -1.
  m.SetDefaultAttribute(1);
  a->SetAttributeManager(nullptr);
  EXPECT_EQ(m.GetDefaultAttribute(), 0);
  b->SetAttributeManager(nullptr);
  EXPECT_EQ(m.GetDefaultAttribute(), -1);
  // Detached attributes no longer belong to a manager, so the test has to free them.
  a->Free();
  b->Free();
}

TEST_F(AttributeTest, FactoryMakesRegisteredKindsOnly) {
  // The kind selects the class, here TBooleanAttribute, and the new attribute joins the manager
  // given, which makes the manager's owner its parent.
  TQVAAttribute* a = TQVAAttribute::Create(owner->GetAttributeManager(), "Flag", catBoolean, "", true);
  EXPECT_TRUE(QVAIs<TBooleanAttribute>(a));
  EXPECT_EQ(owner->GetAttributeManager()->AttributeByName("flag"), a);
  EXPECT_TRUE(a->Programmable);
  EXPECT_EQ(a->GetParent(), owner);
  try {
    EnsureAttributeFactory()->MakeAttibute(catMemo);
    FAIL();
  } catch (const EFlashAttributeException& e) {
    EXPECT_EQ(e.Message, "Attribute Type catMemo does not have a registered class");
  }
  // Registration can be refused too: the string attribute is not accepted as the class for
  // catMemo.
  EXPECT_THROW(EnsureAttributeFactory()->RegisterAttributeType(TStringAttribute::StaticClass(), catMemo),
               EAttributeFactoryError);
}

TEST_F(AttributeTest, TextFormsReadBack) {
  auto* f = new TFloatAttribute(owner->GetAttributeManager(), "F");
  // 2.25 is exact in binary, so plain equality can compare the value after its trip through text.
  f->SetAsFloat(2.25);
  auto* g = new TFloatAttribute(owner->GetAttributeManager(), "G");
  g->SetAsString(f->GetAsString());
  EXPECT_EQ(g->asFloat(), 2.25);
  EXPECT_THROW(g->SetAsString("1.x"), EConvertError);

  auto* d = new TDateAttribute(owner->GetAttributeManager(), "D");
  // The whole part counts days and the fraction is the time of day. Text that dropped the time
  // would read back as 45000.
  d->SetAsDate(45000.75);  // 18:00
  auto* e = new TDateAttribute(owner->GetAttributeManager(), "E");
  e->SetAsString(d->GetAsString());
  EXPECT_DOUBLE_EQ(e->AsDate(), 45000.75);

  auto* s = new TStringAttribute(owner->GetAttributeManager(), "Label");
  s->SetAsString("A&B<\"");
  EXPECT_EQ(s->AsXML(), "<Label>A&amp;B&lt;&quot;</Label>");
  // The text is no number, and asFloat raises for it where AsInteger would pick out digits or give
  // 0.
  EXPECT_THROW(s->asFloat(), EConvertError);
}

}  // namespace
