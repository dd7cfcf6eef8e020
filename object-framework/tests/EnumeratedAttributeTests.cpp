/*
 * Checks how an enumerated attribute converts between ordinal, identifier and description. The
 * fixture registers descriptions once for one of its two enum types, and each test builds
 * attributes on the owner's attribute manager, with the owner freed in TearDown. The tests cover
 * accepted and refused input, the fallback to identifiers, and the value list that attributes of
 * one type share.
 */
#include <gtest/gtest.h>

#include "FrameworkTestSupport.h"
#include "QVA_EnumeratedAttribute.h"

namespace {

const TEnumTypeInfo RampType{"TRamp", 0, {"rrInstant", "rrFast", "rrMedium", "rrSlow"}};
const TEnumTypeInfo ModeType{"TMode", 0, {"kmToggle", "kmOn", "kmOff"}};

class EnumeratedAttributeTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // Descriptions pair with identifiers by position. ModeType gets none, and the fallback test
    // depends on that.
    RegisterEnumeratedValueDescriptions(&RampType, {"Instant", "Fast ramp", "Medium ramp", "Slow ramp"});
  }
  TTestWorkSpace ws;
  TTestStudio studio{&ws};
  TTestObject* owner = NewFlash<TTestObject>(&ws, "Owner");
  void TearDown() override { owner->Free(); }
};

TEST_F(EnumeratedAttributeTest, TakesAnyFormHoldsTheOrdinalShowsTheDescriptionWritesTheIdentifier) {
  auto* a = new TEnumeratedTypeAttribute(owner->GetAttributeManager(), "Ramp", &RampType);
  EXPECT_EQ(a->AsInteger(), 0);
  EXPECT_EQ(a->AsString(), "Instant");

  // All four forms mean ordinal 2. The reset to 0 on each pass keeps an ignored form from passing
  // on the previous value.
  for (const char* form : {"2", "rrMedium", "RRMEDIUM", "Medium ramp"}) {
    a->SetAsInteger(0);
    a->SetAsString(form);
    EXPECT_EQ(a->AsInteger(), 2) << form;
  }
  EXPECT_EQ(a->AsString(), "Medium ramp");
  EXPECT_EQ(a->AsXML(), "<Ramp>rrMedium</Ramp>");

  auto* back = new TEnumeratedTypeAttribute(owner->GetAttributeManager(), "Ramp2", &RampType);
  back->SetFromXML("rrMedium");
  EXPECT_EQ(back->AsInteger(), 2);
}

TEST_F(EnumeratedAttributeTest, RefusesWhatMatchesNothingAndClearsSilently) {
  auto* a = new TEnumeratedTypeAttribute(owner->GetAttributeManager(), "Ramp", &RampType);
  a->SetAsInteger(3);
  try {
    a->SetAsString("Very slow");
    FAIL();
  } catch (const EFlashAttributeValidationException& e) {
    EXPECT_EQ(e.Message, "Invalid value");
  }
  // Ordinals run from 0 to 3, so 4 is the first one past the end. The value is still 3 after both
  // refusals.
  EXPECT_THROW(a->SetAsInteger(4), EFlashAttributeValidationException);
  EXPECT_EQ(a->AsInteger(), 3);

  // A change is announced only after a read, so without this call the zero count below would prove
  // nothing about Clear.
  a->GetAsString();
  TNoticeCounter n(a);
  a->Clear();
  EXPECT_EQ(a->AsInteger(), 0);
  EXPECT_EQ(n.Changes, 0);
}

TEST_F(EnumeratedAttributeTest, WithoutDescriptionsTheIdentifierIsShown) {
  auto* a = new TEnumeratedTypeAttribute(owner->GetAttributeManager(), "Mode", &ModeType);
  a->SetAsInteger(1);
  EXPECT_EQ(a->AsString(), "kmOn");
  EXPECT_EQ(GetEnumeratedValueOrdinalValueFromDescription(&ModeType, "kmOff"), 2);
}

TEST_F(EnumeratedAttributeTest, SharedValueListAnswersExpressions) {
  auto* a = new TEnumeratedTypeAttribute(owner->GetAttributeManager(), "Ramp", &RampType);
  auto* b = new TEnumeratedTypeAttribute(owner->GetAttributeManager(), "OtherRamp", &RampType);
  EXPECT_EQ(a->EnumValues, b->EnumValues);
  // The one list carries the name of the attribute created last, even when it is reached through
  // a.
  EXPECT_EQ(a->EnumValues->GetName(), "OtherRamp.EnumValues");
  EXPECT_EQ(a->EvaluateExpression("enumvalues"), a->EnumValues);
  EXPECT_EQ(a->EvaluateExpression(""), nullptr);
  EXPECT_EQ(a->CallProperty("ENUMVALUES"), a->EnumValues);
  EXPECT_THROW(a->CallProperty("Size"), EFlashExpressionError);
  EXPECT_EQ(a->EnumValues->GetItem(1)->GetName(), "rrFast[1]");

  b->SetFromElement(a->EnumValues->GetItem(3));
  EXPECT_EQ(b->AsInteger(), 3);
  EXPECT_EQ(owner->EvaluateExpression("Ramp->ENUMVALUES"), a->EnumValues);
}

}  // namespace
