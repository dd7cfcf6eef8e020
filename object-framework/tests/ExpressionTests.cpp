/*
 * Follows path expressions from text to result: the scanner turns text into symbols, the cache
 * hands out one scanner per text, the evaluator walks the symbols from a root element, and
 * TFlashExpression keeps the result current as the model changes. The evaluation tests share a
 * unit with two groups and a reference attribute that starts out nil. The tracking tests add
 * handlers that record each reported element and value, so both the order and the number of
 * reports can be checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FlashModelTestSupport.h"
#include "QVA_FlashExpression.h"
#include "QVA_TGuiController.h"

namespace {

// Renders the scanned symbols as one line of text. The loop runs up to and including
// SymbolCount(), because the end symbol sits at that index and is not counted: "[1].Name" has five
// counted symbols and then "end".
std::string Kinds(const std::string& Text) {
  TFlashExpressionScanner s;
  s.Expression = Text;
  s.Scan();
  std::string r;
  for (int i = 0; i <= s.SymbolCount(); ++i) {
    switch (s.GetSymbol(i).Kind) {
      case fskEnd: r += "end"; break;
      case fskInteger: r += "int" + std::to_string(s.GetSymbol(i).Value) + " "; break;
      case fskOpenBracket: r += "[ "; break;
      case fskCloseBracket: r += "] "; break;
      case fskDot: r += ". "; break;
      case fskArrow: r += "-> "; break;
      case fskIdentifier: r += "id:" + s.GetSymbol(i).Text + " "; break;
    }
  }
  return r;
}

// Builds a dotted path of that many identifiers, which scans to 2 * Identifiers - 1 symbols; 51
// identifiers and 50 dots make 101.
std::string Chain(int Identifiers) {
  std::string r = "A";
  for (int i = 1; i < Identifiers; ++i) r += ".A";
  return r;
}

TEST(ExpressionScannerTest, SymbolsOfWellFormedTexts) {
  const struct {
    const char* text;
    const char* symbols;
  } cases[] = {
      {"Name", "id:Name end"},
      {"Name.Group->Units[2].Address", "id:Name . id:Group -> id:Units [ int2 ] . id:Address end"},
      {"  A . B -> C [ 12 ]", "id:A . id:B -> id:C [ int12 ] end"},
      {"[1].Name", "[ int1 ] . id:Name end"},
      {"A B", "id:A end"},
      {"A.B)", "id:A . id:B end"},
      {"A.", "id:A . end"},
      {"A-", "id:A end"},
      {"9abc", "end"},
      {"\tA", "end"},
      {"", "end"},
  };
  // A character that cannot continue the path ends the scan without an error, so "A B" keeps only
  // A and "9abc" yields nothing but the end symbol.
  for (const auto& c : cases) EXPECT_EQ(Kinds(c.text), c.symbols) << c.text;
  // The whole run of 60 letters is consumed as one identifier, but only its first 50 are kept.
  EXPECT_EQ(Kinds(std::string(60, 'x')), "id:" + std::string(50, 'x') + " end");
}

TEST(ExpressionScannerTest, ErrorsAreRaisedWithTheirTexts) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[x]", "Integer Number Expected."},
      {"A[ 3 x", "Closing bracket expected \"]\"."},
      {"A.1", "Identifier Expected."},
      {"A.-B", "Identifier Expected."},
      {"[1]. Name", "Identifier Expected."},
      {"A-B", "Unkown Operator \"-\" (Did you mean \"->\"?"},
      {"Items[2147483648]", "Index \"2147483648\" is too large."},
  };
  // Unlike the quiet stops above, these texts break off inside a construct that has already begun,
  // such as an open bracket or a dot awaiting its name. The index 2147483648 is one more than a
  // signed 32-bit integer can hold.
  for (const auto& c : cases) {
    TFlashExpressionScanner s;
    s.Expression = c.text;
    try {
      s.Scan();
      ADD_FAILURE() << c.text << " scanned";
    } catch (const EFlashScannerError& e) {
      EXPECT_EQ(e.Message, c.message) << c.text;
    }
  }
}

TEST(ExpressionScannerTest, AtMostOneHundredSymbols) {
  // "A[1]" is four symbols, each ".A" two more.
  std::string hundred = "A[1]";
  // 4 + 48 * 2 = 100 lands exactly on the limit; the end symbol does not count towards it.
  for (int i = 0; i < 48; ++i) hundred += ".A";
  TFlashExpressionScanner ok;
  ok.Expression = hundred;
  ok.Scan();
  EXPECT_EQ(ok.SymbolCount(), 100);

  TFlashExpressionScanner over;
  over.Expression = Chain(51);  // 101 symbols
  try {
    over.Scan();
    FAIL();
  } catch (const EFlashScannerError& e) {
    EXPECT_EQ(e.Message, "Scanner stack overflow.");
  }
}

// The cache keeps every text for the life of the process, so each case here
// uses a text no other test scans.
TEST(ExpressionScannerCacheTest, TextsAreScannedOnceIgnoringCase) {
  TFlashExpressionScannerCache* cache = TFlashExpressionScannerCache::Create();
  TFlashExpressionScanner* a = cache->GetScannerForExpression("CacheCase.Alpha");
  // Comparing pointers shows that the second spelling got the same scanner rather than an equal
  // one.
  EXPECT_EQ(cache->GetScannerForExpression("cachecase.ALPHA"), a);
  cache->Free();
}

TEST(ExpressionScannerCacheTest, AFailedScanFailsAgainInsteadOfEvaluatingItsFirstPart) {
  TFlashExpressionScannerCache* cache = TFlashExpressionScannerCache::Create();
  // The part before the "-" is a valid identifier, so a scanner kept from the failed first attempt
  // could pass for a finished scan of "MendName". The second attempt has to raise the same error.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      cache->GetScannerForExpression("MendName-Level");
      ADD_FAILURE() << "attempt " << attempt;
    } catch (const EFlashScannerError& e) {
      EXPECT_EQ(e.Message, "Unkown Operator \"-\" (Did you mean \"->\"?") << "attempt " << attempt;
    }
  }
  cache->Free();
}

class ExpressionTest : public ::testing::Test {
protected:
  void SetUp() override {
    unit = NewFlash<TUnit>(&server);
    unit->Name->SetAsString("U1");
    g0 = unit->AddGroup("Lights");
    g1 = unit->AddGroup("Blinds");
    partner = new TObjectReferenceAttribute(unit->GetAttributeManager(), "Partner");
  }
  void TearDown() override { unit->Free(); }
  // Uses a fresh evaluator for each call, so no state carries over between expressions. Without a
  // Root the path starts at the unit.
  TFlashElement* Eval(const std::string& Text, TFlashElement* Root = nullptr) {
    TFlashEvaluator e;
    e.SetRootElement(Root ? Root : unit);
    e.SetExpression(Text);
    return e.Evaluate();
  }
  // Returns the message instead of throwing, and "no error" when evaluation succeeds, so a table
  // case that wrongly succeeds shows up as a plain text mismatch.
  std::string EvalError(const std::string& Text) {
    try {
      Eval(Text);
    } catch (const EFlashExpressionError& e) {
      return e.Message;
    }
    return "no error";
  }

  TTextIdWorkSpace server;
  TUnit* unit = nullptr;
  TGroup* g0 = nullptr;
  TGroup* g1 = nullptr;
  TObjectReferenceAttribute* partner = nullptr;
};

TEST_F(ExpressionTest, PathsResolveThroughPropertiesCollectionsAndItems) {
  EXPECT_EQ(Eval(""), unit);
  EXPECT_EQ(Eval("SELF"), unit);
  EXPECT_EQ(Eval("self"), unit);
  // A leading digit scans to nothing but the end symbol, so this behaves like the empty expression
  // and gives the root.
  EXPECT_EQ(Eval("7up"), unit);
  EXPECT_EQ(Eval("Name"), unit->Name);
  EXPECT_EQ(Eval("Name Level"), unit->Name);
  EXPECT_EQ(Eval("Groups[1].Name"), g1->Name);
  EXPECT_EQ(Eval("Settings.Name"), unit->SettingsObject()->Name);
  EXPECT_EQ(Eval("[ 1 ]", unit->Groups), g1);
  EXPECT_EQ(Eval("[0].Name", unit->Groups), g0->Name);
  // SELF names the root of the evaluation even in the middle of a path, not the group reached just
  // before it.
  EXPECT_EQ(Eval("Groups[0].SELF"), unit);
}

TEST_F(ExpressionTest, ANilOnThePathGivesNil) {
  EXPECT_EQ(Eval("Partner.Name"), nullptr);
  // The unit has only two groups, yet index 3 raises nothing here: the path is already nil at
  // Partner.
  EXPECT_EQ(Eval("Partner.Groups[3].Name"), nullptr);
  partner->SetFlashObject(unit);
  EXPECT_EQ(Eval("Partner.Groups[0].Name"), g0->Name);
}

TEST_F(ExpressionTest, EvaluationErrors) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"Groups[0]->Name", "Element does not support collection property calls"},
      {"Name.Length", "Element does not support property calls"},
      {"Name[0]", "Element does not support accessing via a qualifier"},
      {"Name.", "Identifier expected"},
      {"Groups[0", "Closing brace \"]\" expected"},
      {"Nope", "\"Nope\" is an unknown collection or attribute"},
  };
  for (const auto& c : cases) {
    const std::string m = EvalError(c.text);
    // Only the start of the message is compared, because the evaluator may append details such as
    // the location checked below.
    EXPECT_EQ(m.substr(0, std::string(c.message).size()), c.message) << c.text << ": " << m;
  }
  try {
    Eval("Groups[0]->Name");
    FAIL();
  } catch (const EFlashTokeniserError& e) {
    // The location counts characters from 1: "Groups[0]" takes 1 to 9 and "->" takes 10 and 11, so
    // 12 is where "Name" starts.
    EXPECT_NE(e.Message.find("\r\nLocation: 12"), std::string::npos) << e.Message;
  }
}

class FlashExpressionTest : public ExpressionTest {
protected:
  // Installs both handlers before setting the text and the root, so that the first evaluation is
  // recorded too. The handlers write to fixture members, which outlive an expression declared
  // inside a test.
  void Watch(TFlashExpression& X, const std::string& Text) {
    // As a control does: a new element is read at once.
    X.OnElementChange = [this](TObject*, TFlashElement* E) {
      elements.push_back(E);
      if (E) values.push_back(E->GetAsString());
    };
    X.OnValueChange = [this](TObject*, TFlashElement*, const std::string& V) { values.push_back(V); };
    X.SetExpression(Text);
    X.SetRootElement(unit);
  }
  std::vector<TFlashElement*> elements;
  std::vector<std::string> values;
};

TEST_F(FlashExpressionTest, FollowsTheElementItsPathNamesAndReportsValues) {
  TFlashExpression x;
  Watch(x, "Partner.Name");
  EXPECT_TRUE(elements.empty());  // nil, as before
  partner->SetFlashObject(g0);    // the path now names another element
  ASSERT_EQ(elements.size(), 1u);
  EXPECT_EQ(elements.back(), g0->Name);
  // Drops the value read when the element appeared, so what follows can only come from the rename.
  values.clear();
  g0->Name->SetAsString("Hall");  // only the value changed
  EXPECT_EQ(elements.size(), 1u);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back(), "Hall");
  g0->Free();  // the element itself goes away
  EXPECT_EQ(elements.back(), nullptr);
  EXPECT_EQ(x.GetCurrentElement(), nullptr);
}

TEST_F(FlashExpressionTest, UnderTheGuiLockChangesWaitAndNothingIsLost) {
  TFlashExpression x;
  Watch(x, "Partner.Name");
  partner->SetFlashObject(g1);
  ASSERT_EQ(elements.size(), 1u);
  {
    TGuiLock lock;
    // The path changes twice and ends on the same element, whose value
    // changes meanwhile.
    partner->SetFlashObject(g0);
    g1->Name->SetAsString("Shade");
    partner->SetFlashObject(g1);
    // While the lock is held nothing is delivered: the last value is still the one from before the
    // block, and the expression only marks itself dirty.
    EXPECT_EQ(values.back(), "Blinds");
    EXPECT_TRUE(x.GetDirty());
  }
  // Releasing the lock evaluates once. The path ends on the same element as before, so no element
  // change is reported, but its new value is.
  EXPECT_EQ(elements.size(), 1u);
  EXPECT_EQ(values.back(), "Shade");
}

TEST_F(FlashExpressionTest, SuspendedExpressionsWaitForResumption) {
  TFlashExpression x;
  // Passing true suspends evaluation. It has to come before Watch, which would otherwise evaluate
  // as soon as the root is set.
  x.SetEvaluationMode(true);
  Watch(x, "Name");
  EXPECT_TRUE(elements.empty());
  x.SetEvaluationMode(false);
  EXPECT_EQ(elements, std::vector<TFlashElement*>{unit->Name});
  x.SetRootElement(nullptr);
  EXPECT_EQ(elements.back(), nullptr);
}

}  // namespace
