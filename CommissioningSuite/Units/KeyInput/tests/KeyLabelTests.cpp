// Dynamic labels of key input units: a group language's sachet ties one of
// its flavours to a key of a unit with dynamic labels.
#include <gtest/gtest.h>

#include "LabelTestSupport.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TGroupTagQMX.h"
#include "QVA_TInputKey.h"
#include "KeyInputModule.h"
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

TEST_F(GroupLanguages, KeysShowingOneFlavourShareASachetRecordedWithTheFirstKey) {
  RegisterKeyInputModel();
  UseLanguages({1});
  // The unused group exists, so nothing is added to the server here.
  AddGroup(Lighting, 255, "Unused", "G255");
  auto* unit = NewFlash<TPADML5>(WorkSpace.get());
  Network->Units->Append(unit);
  unit->SetUnitAddress(12);
  unit->SetApplicationObject(Lighting);
  // Keys 1 to 3 show the kitchen group, key 3 in its second flavour; key 4 shows nothing.
  for (int n = 1; n <= 3; ++n) {
    unit->Blocks->GetItem(n - 1)->SetGroup(Group);
    TInputKey* key = unit->InputKeys->ItemByKeyNumber(n);
    key->AddBlockByNumber(n);
    key->PrimaryGroupRefresh();
  }
  ViraKeyExtension(unit->InputKeys->ItemByKeyNumber(3))->SetLabelFlavour(2);
  TGroupLanguageFlavourSachetCollection sachets(nullptr, "Sachets");

  unit->ExtractDemSmokinFlavours(LanguageTypeFactory().ItemByIdentifier(1), &sachets);

  ASSERT_EQ(sachets.GetCount(), 2);
  EXPECT_EQ(sachets.GetItem(0)->GetFlavour(), Language(1)->Flavours->ItemByFlavour(1));
  EXPECT_EQ(sachets.GetItem(0)->InputKey->GetFlashObject(), unit->InputKeys->ItemByKeyNumber(1));
  EXPECT_EQ(sachets.GetItem(0)->KelvoUnit->GetFlashObject(), unit);
  TGroupLanguageFlavour* second = Language(1)->Flavours->ItemByFlavour(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(sachets.GetItem(1)->GetFlavour(), second);
  EXPECT_EQ(sachets.GetItem(1)->InputKey->GetFlashObject(), unit->InputKeys->ItemByKeyNumber(3));
  // A flavour the language lacked is made as a text of the group's name.
  EXPECT_EQ(second->GetQMXTag()->GetTagType(), ttText);
  EXPECT_EQ(second->GetQMXTag()->GetTagValue(), "Kitchen");
  sachets.Clear();
}

}  // namespace
