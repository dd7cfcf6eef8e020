// The bus model holds its labels in the label model's own collections:
// stored labels read from project XML become label records, a network's
// languages come from its stored entries and the user's defaults, and groups
// and levels build and write back their labels through their own operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "QVA_Preferences.h"
#include "QVA_TGroupTagQMX.h"
#include "QVA_TLanguageType.h"
#include "QVA_TQMXGraphic.h"

using namespace labels;

namespace {

// Stored labels and network entries are saved and deleted through recording agents.
class ModelLanguages : public LabelFixture {
protected:
  // Saves and deletes of these two classes are what Recorded() lists, in the form "class action
  // verb".
  std::vector<TClass> RecordedClasses() override {
    return {TGroupTagQMX::StaticClass(), TNetworkLanguageType::StaticClass()};
  }
  void TearDown() override {
    // The preference manager is shared by the whole process, so preferences left in it would
    // become default languages in later tests. They go before the base fixture is taken down.
    for (TQVAPreference* p : FPreferences) PreferenceManager().RemoveObject(p);
    LabelFixture::TearDown();
  }
  // The entry is found by its name: SetPreference(2, 3) adds "Default Language 2" with the value
  // 3, and language 3 then joins the networks' languages.
  void SetPreference(int N, int32_t Value) {
    auto* p = new TIntegerPreference();
    p->Name = p->Caption = "Default Language " + std::to_string(N);
    p->Value = Value;
    PreferenceManager().AddObject(p);
    FPreferences.push_back(p);
  }
  // Keeps the order of the collection, because the tests check which languages come first as well
  // as which are present.
  std::vector<int32_t> LanguageTypeIdentifiers() {
    std::vector<int32_t> ids;
    for (int i = 0; i < Network->LanguageTypes->GetCount(); ++i)
      ids.push_back(Network->LanguageTypes->GetItem(i)->GetIdentifier());
    return ids;
  }
  // "<ID>=<TagValue>" of each stored network entry, in order.
  std::vector<std::string> Entries() {
    // An entry with ID 0 is not a language: its value holds the identifier of the default one.
    // "0=202" therefore means that language 202 is the default.
    std::vector<std::string> out;
    for (int i = 0; i < Network->Languages->GetCount(); ++i) {
      TNetworkLanguageType* e = Network->Languages->GetItem(i);
      out.push_back(std::to_string(e->GetIdentifier()) + "=" + e->GetTagValue());
    }
    return out;
  }
  // Goes from language to flavour to tag and gives null when the language or the flavour is
  // missing, so callers that depend on a tag assert it first.
  TLanguageTag* Tag(TGroupLanguageCollection* Languages, int32_t Language, int32_t Flavour) {
    TGroupLanguage* g = Languages->ItemByLanguageType(LanguageTypeFactory().ItemByIdentifier(Language));
    TGroupLanguageFlavour* f = g ? g->Flavours->ItemByFlavour(Flavour) : nullptr;
    return f ? f->GetQMXTag() : nullptr;
  }

  std::vector<TQVAPreference*> FPreferences;
};

// The English label has FlavourID 0 in the group and 1 in the level, and both are later reached as
// flavour 1 of the label model. The icon label keeps its flavour 2. The level has no label in
// language 202.
const char* const StoredGroupXML =
    "<KelvoGroup><TagName>Kitchen</TagName>"
    "<TagsQMX>"
    "<TagQMX><LanguageID>1</LanguageID><FlavourID>0</FlavourID><TagType>TEXT</TagType>"
    "<TagValue>Cooking</TagValue></TagQMX>"
    "<TagQMX><LanguageID>202</LanguageID><FlavourID>2</FlavourID><TagType>ICON</TagType>"
    "<TagValue>17</TagValue></TagQMX>"
    "</TagsQMX>"
    "<Levels><Level><Address>3</Address><TagName>Dim</TagName>"
    "<TagsQMX><TagQMX><LanguageID>1</LanguageID><FlavourID>1</FlavourID><TagType>TEXT</TagType>"
    "<TagValue>Half way</TagValue></TagQMX></TagsQMX>"
    "</Level></Levels>"
    "</KelvoGroup>";

}  // namespace

TEST_F(ModelLanguages, StoredLabelsReadFromProjectXMLBecomeLabelRecords) {
  Group->LoadFromXMLString(StoredGroupXML);
  ASSERT_EQ(Group->TagsQMX->GetCount(), 2) << "every stored label is made";
  // Looks up by the stored numbers, so the flavour is 0 here and not the 1 that the label model
  // uses for the same label.
  TGroupTagQMX* english = Group->TagsQMX->ItemByLanguageAndFlavourID(1, 0);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->GetTagType(), "TEXT");
  EXPECT_EQ(english->GetTagValue(), "Cooking");
  EXPECT_EQ(english->Collection, Group->TagsQMX) << "a read record knows its collection";
  // The parent is the group itself, although the record sits in the group's collection.
  EXPECT_EQ(english->GetParent(), Group);
  EXPECT_NE(Group->TagsQMX->ItemByLanguageAndFlavourID(202, 2), nullptr);

  ASSERT_EQ(Group->Levels->GetCount(), 1);
  TLevel* level = Group->Levels->GetItem(0);
  // The level's label lands in the level's own collection; the group's count of 2 above does not
  // include it.
  ASSERT_EQ(level->TagsQMX->GetCount(), 1);
  EXPECT_EQ(level->TagsQMX->GetItem(0)->GetTagValue(), "Half way");

  // Groups and levels keep their languages under the label model's element name.
  EXPECT_EQ(Group->Languages->GetName(), "GroupLanguages");
  EXPECT_EQ(level->Languages->GetName(), "GroupLanguages");
  EXPECT_EQ(Group->TagsQMX->GetName(), "TagsQMX");
}

TEST_F(ModelLanguages, NetworkLanguagesComeFromItsEntriesAndTheUserDefaults) {
  // Must be set before InitialiseLanguages, which reads the user's defaults. This is where the 3
  // in the expected lists comes from.
  SetPreference(2, 3);
  Network->LoadFromXMLString(
      "<Network><NetworkNumber>254</NetworkNumber><Languages>"
      "<Language><ID>80</ID><TagValue>German</TagValue></Language>"
      "<Language><ID>0</ID><TagValue>80</TagValue></Language>"
      "<Language><ID>150</ID><TagValue>No such language</TagValue></Language>"
      "</Languages></Network>");
  // Loading keeps all three entries, even 150, which the catalogue lacks. Sorting them out is left
  // to InitialiseLanguages.
  ASSERT_EQ(Network->Languages->GetCount(), 3);
  EXPECT_EQ(Network->Languages->GetName(), "Languages");
  EXPECT_EQ(Network->LanguageTypes->GetName(), "LanguageTypes");

  Network->InitialiseLanguages();
  // 80 comes from the stored entry, the entry with ID 0 adds no language, and 150 is skipped as
  // unknown. Then 1 and 3 follow from the defaults.
  EXPECT_EQ(LanguageTypeIdentifiers(), (std::vector<int32_t>{80, 1, 3}))
      << "stored languages first, then the user's defaults, unknown ones left out";
  // The entry with ID 0 holds "80", which makes German the default although English is in the list
  // too.
  EXPECT_EQ(Network->GetLanguageTypeDefault(), LanguageTypeFactory().ItemByIdentifier(80));
  Network->InitialiseLanguages();
  EXPECT_EQ(LanguageTypeIdentifiers(), (std::vector<int32_t>{80, 1, 3})) << "nothing is added twice";

  // A network without entries starts with the defaults and English as its default.
  TKelvoNetwork* fresh = Project->Networks->Add(253);
  fresh->InitialiseLanguages();
  ASSERT_EQ(fresh->LanguageTypes->GetCount(), 2);
  EXPECT_EQ(fresh->LanguageTypes->GetItem(0)->GetIdentifier(), 1);
  EXPECT_EQ(fresh->LanguageTypes->GetItem(1)->GetIdentifier(), 3);
  // With no entry of ID 0 to name one, the catalogue's own default language is used.
  EXPECT_EQ(fresh->GetLanguageTypeDefault(), LanguageTypeFactory().GetDefaultLanguageType());

  // A default entry naming a language the catalogue lacks falls back to English.
  TKelvoNetwork* odd = Project->Networks->Add(252);
  TNetworkLanguageType* entry = odd->Languages->Add();
  // ID 0 marks this as the default entry, and its value 150 names a language that the catalogue
  // does not have.
  entry->SetIdentifier(0);
  entry->SetTagValue("150");
  odd->InitialiseLanguages();
  EXPECT_EQ(odd->GetLanguageTypeDefault(), LanguageTypeFactory().GetDefaultLanguageType());
  EXPECT_TRUE(Recorded().empty()) << "initialising stores nothing";
}

TEST_F(ModelLanguages, FinalisingBringsTheStoredEntriesInLineWithTheLanguages) {
  // Two entries have ID 0, first with 1 and later with 80, so that finalising has a surplus
  // default entry to remove.
  Network->LoadFromXMLString(
      "<Network><NetworkNumber>254</NetworkNumber><Languages>"
      "<Language><ID>0</ID><TagValue>1</TagValue></Language>"
      "<Language><ID>80</ID><TagValue>German</TagValue></Language>"
      "<Language><ID>1</ID><TagValue>English</TagValue></Language>"
      "<Language><ID>0</ID><TagValue>80</TagValue></Language>"
      "</Languages></Network>");
  Network->InitialiseLanguages();
  // No preference is set in this test, so the stored 80 is followed by English alone.
  ASSERT_EQ(LanguageTypeIdentifiers(), (std::vector<int32_t>{80, 1}));
  // The user drops German, adds Chinese and makes Chinese the default.
  Network->LanguageTypes->Extract(LanguageTypeFactory().ItemByIdentifier(80));
  Network->LanguageTypes->Append(LanguageTypeFactory().ItemByIdentifier(202));
  // Changes only the network's setting; the stored default entry still says 80 until
  // FinaliseLanguages runs.
  Network->SetLanguageTypeDefault(LanguageTypeFactory().ItemByIdentifier(202));

  Network->FinaliseLanguages();
  // The deletes are the first default entry (0=1) and German, which is no longer a language. The
  // create is for Chinese, and the plain save is for the default entry that stays, changed from 80
  // to 202.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"TNetworkLanguageType delete", "TNetworkLanguageType delete",
                                                  "TNetworkLanguageType save CreateNetworkLanguageType",
                                                  "TNetworkLanguageType save"}));
  // Survivors keep their places and new entries go to the end, so English and the default entry
  // come before Chinese.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"1=English", "0=202", "202=Chinese"}))
      << "the last default entry stays and names the default";

  // Without a default entry one is made; with no default language, English.
  Recorded().clear();
  TKelvoNetwork* fresh = Project->Networks->Add(253);
  // Only the language is added and no default is set, so finalising has to choose the default
  // itself.
  fresh->LanguageTypes->Append(LanguageTypeFactory().ItemByIdentifier(1));
  fresh->FinaliseLanguages();
  // The same pair of saves as for the first network, although here both entries are new. No delete
  // appears, as there was nothing stored to remove.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"TNetworkLanguageType save CreateNetworkLanguageType",
                                                  "TNetworkLanguageType save"}));
  ASSERT_EQ(fresh->Languages->GetCount(), 2);
  EXPECT_EQ(fresh->Languages->ItemByIdentifier(0)->GetTagValue(), "1");
  EXPECT_EQ(fresh->Languages->ItemByIdentifier(1)->GetTagValue(), "English");
}

TEST_F(ModelLanguages, GroupsAndLevelsBuildAndWriteBackTheirLabels) {
  Group->LoadFromXMLString(StoredGroupXML);
  // The network's languages have to be in place before the group and the level build theirs, which
  // follow this list.
  UseLanguages({1, 202});
  Group->InitialiseLanguages(false);
  ASSERT_EQ(Group->Languages->GetCount(), 2);
  ASSERT_NE(Tag(Group->Languages, 1, 1), nullptr);
  // The record was stored with FlavourID 0, and building the labels puts it under flavour 1.
  EXPECT_EQ(Tag(Group->Languages, 1, 1)->GetTagValue(), "Cooking") << "the record read from XML is used";
  ASSERT_NE(Tag(Group->Languages, 202, 2), nullptr);
  // A stored "ICON" label becomes a predefined tag in the label model, with its value "17"
  // unchanged.
  EXPECT_EQ(Tag(Group->Languages, 202, 2)->GetTagType(), ttPredefined);
  EXPECT_EQ(Tag(Group->Languages, 202, 2)->GetTagValue(), "17");

  Tag(Group->Languages, 1, 1)->SetTagValue("Kitchen lights on");
  TLanguageType* english = LanguageTypeFactory().ItemByIdentifier(1);
  // Passing null for the group language is allowed: the edit made above through the group's own
  // languages is still found and stored. The level below passes its language explicitly.
  Group->FinaliseLanguage(english, nullptr);
  EXPECT_EQ(Recorded(), std::vector<std::string>{"TGroupTagQMX save"});
  // Two things to note: the label is still stored under FlavourID 0, not the model's 1, and the 17
  // characters typed are stored as the 14 of "Kitchen lights".
  EXPECT_EQ(Group->TagsQMX->ItemByLanguageAndFlavourID(1, 0)->GetTagValue(), "Kitchen lights");

  Recorded().clear();
  TLevel* level = Group->Levels->GetItem(0);
  // A level builds its languages by its own call; the group's InitialiseLanguages above is not
  // relied on for it.
  level->InitialiseLanguages(false);
  ASSERT_NE(Tag(level->Languages, 1, 1), nullptr);
  EXPECT_EQ(Tag(level->Languages, 1, 1)->GetTagValue(), "Half way");
  // Nothing is stored for the level in this language, yet building it still supplies a tag,
  // already of the predefined type.
  EXPECT_EQ(Tag(level->Languages, 202, 1)->GetTagType(), ttPredefined);
  Tag(level->Languages, 1, 1)->SetTagValue("");
  level->FinaliseLanguage(english, level->Languages->ItemByLanguageType(english));
  // After this edit the stored record is deleted and not saved, and the level's collection goes
  // from one record to none.
  EXPECT_EQ(Recorded(), std::vector<std::string>{"TGroupTagQMX delete"});
  EXPECT_EQ(level->TagsQMX->GetCount(), 0);
}

TEST_F(ModelLanguages, ProjectGraphicsKeepTheirGraphicsInAnOwningCollection) {
  TProjectGraphics* graphics = Project->GetGraphics();
  TQMXGraphic* graphic = graphics->QMXGraphics->Add();
  // Takes the number 1, so the request for a new identifier starting from 1 below has to move on
  // to 2.
  graphic->SetIdentifier(1);
  EXPECT_EQ(graphics->QMXGraphics->GetParentProjectGraphics(), graphics);
  // Finds the project starting from the collection alone, which depends on the link to its parent
  // graphics checked above.
  EXPECT_EQ(ProjectOfGraphicsCollection(graphics->QMXGraphics), Project);
  EXPECT_EQ(graphics->QMXGraphics->GenerateNewIdentifier(1), 2);
  // The collection owns its items, so the graphic added here is not freed by the test.
  EXPECT_TRUE(graphics->QMXGraphics->GetOwnsItems()) << "graphics go with the project";
}
