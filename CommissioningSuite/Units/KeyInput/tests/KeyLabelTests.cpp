// Dynamic labels of key input units: a group language's sachet ties one of
// its flavours to a key of a unit with dynamic labels.
#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TGroupTagQMX.h"
#include "QVA_TInputKey.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TLanguageType.h"

namespace {

using namespace labels;

// Stored labels are saved and deleted through recording agents here.
class GroupLanguages : public LabelFixture {
protected:
  std::vector<TClass> RecordedClasses() override { return {TGroupTagQMX::StaticClass()}; }
  TGroupLanguage* Language(int32_t Identifier) {
    return GroupLanguageByLanguageType(Group->Languages, LanguageTypeFactory().ItemByIdentifier(Identifier));
  }
};

TEST_F(GroupLanguages, SachetsTieAFlavourToAUnitAndKey) {
  UseLanguages({1});
  InitialiseGroupOrLevelLanguages(Group, false);
  TGroupLanguageFlavour* flavour = Language(1)->Flavours->ItemByFlavour(1);
  TGroupLanguageFlavourSachetCollection sachets(nullptr, "Sachets");
  TGroupLanguageFlavourSachet* sachet = NewFlash<TGroupLanguageFlavourSachet>(WorkSpace.get());
  sachets.Append(sachet);
  EXPECT_EQ(sachet->GetAsString(), "");
  auto* keyUnit = NewFlash<TKelvoDynamicLabelInputUnit>(WorkSpace.get());
  auto* key = NewFlash<TInputKey>(WorkSpace.get());
  sachet->SetFlavour(flavour);
  sachet->SetKelvoUnit(keyUnit);
  sachet->SetInputKey(key);
  EXPECT_EQ(sachets.ItemByGroupLanguageFlavour(flavour), sachet);
  EXPECT_EQ(sachet->GetAsString(), "Kitchen, English, Variant 1");
  EXPECT_EQ(sachet->KelvoUnit->GetFlashObject(), keyUnit);
  sachets.Clear();
  key->Free();
  keyUnit->Free();
}

}  // namespace
