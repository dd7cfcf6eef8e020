/*
 * These tests check how objects are written to XML and read back. Writing follows the order in
 * which attributes and collections were made, with the element name as the tag. Reading first
 * builds records from the document and then fills the target, so a document that cannot be read
 * leaves the target and the workspace unchanged. Objects in an owning collection stay records
 * until they are first asked for. Tests use a memory workspace of their own, and its count of
 * listed objects shows whether records were left behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FlashModelTestSupport.h"
#include "QVA_FrameXMLLoader.h"

namespace {

// The writer's example: a box with a label, a size, one link and one part.
class TPart : public TFlashObject {
  QVA_CLASS(TPart, TFlashObject)
public:
  explicit TPart(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashObject(AWorkSpace) {
    // The element name becomes the tag, so this decides that a part is written as <Part>.
    SetName("Part");
    Level = new TIntegerAttribute(GetAttributeManager(), "Level");
  }
  TIntegerAttribute* Level;
};

class TBox : public TFlashObject {
  QVA_CLASS(TBox, TFlashObject)
public:
  explicit TBox(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashObject(AWorkSpace) {
    SetName("Box");
    // The order of making is the order in the file: Label and Size, then the collections Links and
    // Parts. Moving these lines would change the expected text.
    Label = new TStringAttribute(GetAttributeManager(), "Label");
    Size = new TIntegerAttribute(GetAttributeManager(), "Size");
    Links = new TFlashObjectReferenceCollection(GetCollectionManager(), "Links");
    Parts = new TQVACollection(GetCollectionManager(), "Parts");
  }
  TStringAttribute* Label;
  TIntegerAttribute* Size;
  TFlashObjectReferenceCollection* Links;
  TQVACollection* Parts;
};

// Puts a line end between the lines but none after the last, as a saved string has it; an empty
// list gives an empty string.
std::string Lines(const std::vector<std::string>& L) {
  std::string r;
  for (size_t i = 0; i < L.size(); ++i) r += (i ? "\r\n" : "") + L[i];
  return r;
}

class XMLTest : public ::testing::Test {
protected:
  void SetUp() override { studio = TFlashStudio::Create(); }
  void TearDown() override {
    // A unit must go before the memory workspace, which is destroyed with the fixture after this
    // method.
    if (unit) unit->Free();
    studio->Free();
  }
  // Overwrites the pointer without freeing an earlier unit, so a second call in one test must
  // first free the old one.
  TUnit* Unit() { return unit = NewFlash<TUnit>(&memory); }
  // Includes records that wait to be made into objects, not only finished objects.
  int Listed() { return memory.GetFlashObjects()->ListedCount(); }
  // Gives the message of the exception, or "no error" when the load went through, so that a
  // missing refusal shows up as a wrong text.
  std::string LoadError(TUnit* Target, const std::string& Xml) {
    try {
      Target->LoadFromXMLString(Xml);
    } catch (const Exception& e) {
      return e.Message;
    }
    return "no error";
  }

  TFlashStudio* studio = nullptr;
  TFlashMemoryWorkSpace memory;
  TUnit* unit = nullptr;
};

TEST_F(XMLTest, TheWriterReproducesTheBoxExampleByteForByte) {
  auto* box = NewFlash<TBox>(&memory);
  box->Label->SetAsString("A&B");
  box->Size->SetAsInteger(7);
  // The text matches no object made in this test, and the writer puts it out as it stands.
  box->Links->AddReference("TMarloWorkSpace|42");
  auto* part = NewFlash<TPart>(&memory);
  part->Level->SetAsInteger(3);
  // The box owns the part from here on, so only the box is freed at the end.
  box->Parts->Append(part);
  const std::string expected = Lines({"<Box>", "<Label>A&amp;B</Label>", "<Size>7</Size>", "<Links>",
                                      "<REF>TMarloWorkSpace|42</REF>", "</Links>", "<Parts>", "<Part>",
                                      "<Level>3</Level>", "</Part>", "</Parts>", "</Box>"});
  EXPECT_EQ(box->SaveToXMLString(), expected);

  // The process number keeps test runs at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() / ("box-" + std::to_string(::getpid()) + ".xml");
  box->StreamToXmlFile(file.string());
  // Read as binary, so the line ends are compared as bytes.
  std::ifstream in(file, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  // The file ends with one more line end than the string.
  EXPECT_EQ(content.str(), expected + "\r\n");
  std::filesystem::remove(file);
  box->Free();
}

TEST_F(XMLTest, WriterEdgeForms) {
  auto* part = NewFlash<TPart>(&memory);
  // An attribute that is not stored is left out. With nothing else to write, the opening and
  // closing tags stand on one line.
  part->Level->Stored = false;
  EXPECT_EQ(part->SaveToXMLString(), "<Part></Part>");  // no OID: a flash object's identifier is not stored
  part->SetName("");
  try {
    part->SaveToXMLString();
    FAIL();
  } catch (const EFlashObjectToXMLError& e) {
    EXPECT_EQ(e.Message, "Foundation Object has no name, unable to stream to XML");
  }
  part->Free();

  TUnit* u = Unit();
  // The search below starts from position 0 backwards, so it matches only at the very beginning of
  // the text.
  const std::string xml = u->SaveToXMLString();
  // An identifiable object writes its identifier first; empty collections keep their lines.
  EXPECT_EQ(xml.rfind("<Unit>\r\n<OID>" + u->GetOID() + "</OID>\r\n<Name></Name>", 0), 0u) << xml;
  EXPECT_NE(xml.find("<Groups>\r\n</Groups>\r\n<Links>\r\n</Links>\r\n</Unit>"), std::string::npos) << xml;
}

TEST_F(XMLTest, AttributesAreSetFromTheirElementsInSortedNameOrder) {
  TUnit* u = Unit();
  std::vector<std::string> order;
  for (TFlashAttribute* a : {static_cast<TFlashAttribute*>(u->Name), static_cast<TFlashAttribute*>(u->Ratio)})
    a->OnAttributeChange = [&order](TObject* s) { order.push_back(static_cast<TFlashElement*>(s)->GetName()); };
  // "name" and "Name" are the same attribute, as letter case is ignored. The value is set once,
  // from the later element, so the order list holds a single "Name". Ratio comes first in the
  // document but is set after Name, and the unknown element is passed over.
  u->LoadFromXMLString(
      "<Unit><Ratio>2</Ratio><name>first</name><Level>5</Level>\r\n<Name>\r\n  A&amp;B \r\n</Name>"
      "<Unknown>x</Unknown></Unit>");
  EXPECT_EQ(u->Name->AsString(), "A&B");  // the later element wins, trimmed
  EXPECT_EQ(u->Level->AsInteger(), 5);
  EXPECT_EQ(order, (std::vector<std::string>{"Name", "Ratio"}));

  u->LoadFromXMLString("<Unit><Name>a\nb</Name><Level/><Ratio>1.5</Ratio></Unit>");
  // A text of several lines comes back with a carriage return and line feed after each line, the
  // last included, unlike the single line above.
  EXPECT_EQ(u->Name->AsString(), "a\r\nb\r\n");
  // The empty element sets the number to 0 and does not keep the 5 from the load before.
  EXPECT_EQ(u->Level->AsInteger(), 0);
  EXPECT_DOUBLE_EQ(u->Ratio->asFloat(), 1.5);
}

// A document may hold a text longer than an edit here may make (an older
// tool wrote it): it is read whole, and an edit afterwards still meets the
// length.
TEST_F(XMLTest, ATextLongerThanAnEditMayMakeIsReadWholeAndEditsStillMeetTheLength) {
  TUnit* u = Unit();
  u->Name->MaxLength = 8;
  // The text has 17 characters against a limit of 8, which holds for edits and not for reading.
  u->LoadFromXMLString("<Unit><Name>longer than eight</Name></Unit>");
  EXPECT_EQ(u->Name->AsString(), "longer than eight");
  // Reading must not raise or drop the limit on the way, or the edit of 9 characters below would
  // pass.
  EXPECT_EQ(u->Name->MaxLength, 8);
  EXPECT_THROW(u->Name->SetAsString("ninechars"), EFlashAttributeValidationException);
  EXPECT_EQ(u->Name->AsString(), "longer than eight");
}

TEST_F(XMLTest, TheDeclaredEncodingIsHonouredAndTextArrivesAsUtf8) {
  TUnit* u = Unit();
  // The same name arrives as one byte FC or as the two bytes C3 BC and must end as the same UTF-8
  // text. The literals are split before "che" because the c would otherwise be read as part of the
  // hex escape.
  const struct {
    std::string Xml;
    std::string Name;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Unit><Name>K\xFC" "che</Name></Unit>", "K\u00FCche"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><Unit><Name>\x80 5 \x96 K\xFC" "che</Name></Unit>",
       "\u20AC 5 \u2013 K\u00FCche"},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><Unit><Name>K\xC3\xBC" "che</Name></Unit>", "K\u00FCche"},
      {"<Unit><Name>K\xC3\xBC" "che</Name></Unit>", "K\u00FCche"},  // no declaration: UTF-8
  };
  for (const auto& c : cases) {
    // A different value each time, so a load that set nothing could not pass on the result of the
    // case before.
    u->Name->SetAsString("before");
    u->LoadFromXMLString(c.Xml);
    EXPECT_EQ(u->Name->AsString(), c.Name) << c.Xml;
  }
  // An encoding the reader cannot read is refused, not read as something else.
  u->Name->SetAsString("kept");
  EXPECT_THROW(u->LoadFromXMLString("<?xml version=\"1.0\" encoding=\"KOI8-R\"?><Unit><Name>\xF0</Name></Unit>"),
               Exception);
  EXPECT_EQ(u->Name->AsString(), "kept");
}

TEST_F(XMLTest, CharacterChunksAreJoinedInOrder) {
  TFrameXMLImporter importer(&memory);
  importer.OnStartElement("Unit");
  // Text directly inside the object's element belongs to no attribute and is dropped, so the
  // record ends with one attribute.
  importer.OnXMLChars("ignored", 7);
  importer.OnStartElement("Name");
  // A parser may hand over one text in several pieces, above all around entities, so the pieces
  // must be collected until the element ends.
  for (const char* chunk : {"A", "&", "B"}) importer.OnXMLChars(chunk, 1);
  importer.OnEndElement();
  importer.OnEndElement();
  TFlashCachedObject* record = importer.GetResult();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->AttributeValue("name"), "A&B");
  EXPECT_EQ(record->AttributeCount(), 1);
  try {
    record->AttributeValue("Missing");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Attribute \"Missing\" not found");
  }
  // The record taken from the importer has to be deleted by the caller.
  record->Delete();
}

TEST_F(XMLTest, OwnedObjectsWaitAsRecordsUntilFirstRead) {
  TUnit* u = Unit();
  // Groups are counted from here, so the checks do not depend on groups that may exist already.
  const int groupsBefore = LiveGroups();
  u->LoadFromXMLString(
      "<Unit><Groups><Group><Name>g1</Name></Group><Group></Group></Groups>"
      "<Links><REF>t1</REF><REF>t2</REF></Links></Unit>");
  ASSERT_EQ(u->Groups->ReferenceCount(), 2);
  // The entry holds only the record; no group has been made, as the unchanged count shows.
  EXPECT_EQ(u->Groups->GetReferences(0)->GetReferenceState(), rsSource);
  EXPECT_EQ(LiveGroups(), groupsBefore);
  EXPECT_EQ(u->Links->GetReferences(0)->GetReferenceText(), "t1");
  EXPECT_EQ(u->Links->GetReferences(1)->GetReferenceText(), "t2");

  // The first read makes the group from its record and gives it the unit as parent.
  auto* first = static_cast<TGroup*>(u->Groups->GetReferences(0)->GetFlashObject());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Name->AsString(), "g1");
  EXPECT_EQ(first->GetParent(), u);
  EXPECT_EQ(LiveGroups(), groupsBefore + 1);
  // Reading one entry leaves its neighbour a record.
  EXPECT_EQ(u->Groups->GetReferences(1)->GetReferenceState(), rsSource);
  // The made object now stands under the record's session ID.
  EXPECT_EQ(memory.ResolveObjectBySessionID(first->GetSessionID()), first);

  // Written back while the second is still a record.
  const std::string xml = u->SaveToXMLString();
  // The first group has been made and so has an identifier to write. The second is written
  // straight from its record, which holds none, and making it just to save would add one.
  const std::string groups = "<Groups>\r\n<Group>\r\n<OID>" + first->GetOID() +
                             "</OID>\r\n<Name>g1</Name>\r\n</Group>\r\n<Group></Group>\r\n</Groups>";
  EXPECT_NE(xml.find(groups), std::string::npos) << xml;
  // Loading keeps the identifiers of objects whose document names none.
  EXPECT_NE(u->GetOID(), "{00000000-0000-0000-0000-000000000000}");
  EXPECT_EQ(memory.FindObjectByOID(u->GetOID()), u);
  // Reloading drops the unmade record with the rest.
  const int listed = Listed();
  u->LoadFromXMLString("<Unit><Name>x</Name></Unit>");
  // The new document names no groups at all, and the collection is emptied all the same.
  EXPECT_EQ(u->Groups->ReferenceCount(), 0);
  EXPECT_EQ(Listed(), listed - 2);  // the first group and the second record
}

TEST_F(XMLTest, AnObjectAttributeIsFilledFromElementsWithoutTheirObjectElement) {
  TUnit* u = Unit();
  // The settings' attributes stand directly inside <Settings>, without an element for the object
  // between. The two Name elements must not mix, and the inner unknown one is passed over.
  u->LoadFromXMLString("<Unit><Settings><Name>inner</Name><Unknown>1</Unknown></Settings><Name>outer</Name></Unit>");
  EXPECT_EQ(u->Name->AsString(), "outer");
  EXPECT_EQ(u->SettingsObject()->Name->AsString(), "inner");
}

TEST_F(XMLTest, WrongCollectionKindsAreRefused) {
  // Groups takes objects and Links takes references. A <REF> without text is treated as an object,
  // so Links refuses it with the same message as a real group.
  struct Case {
    std::string Xml;
    std::string Error;
  } cases[] = {
      {"<Unit><Groups><REF>t1</REF></Groups></Unit>",
       "Trying to add an reference to a collection that doesn't accept them"},
      {"<Unit><Links><REF></REF></Links></Unit>", "Trying to add an object to a collection that doesn't accept them"},
      {"<Unit><Links><Group><Name>g</Name></Group></Links></Unit>",
       "Trying to add an object to a collection that doesn't accept them"},
      {"", "Error loading XML into object"},
  };
  for (const Case& c : cases) {
    TUnit* u = Unit();
    EXPECT_EQ(LoadError(u, c.Xml), c.Error) << c.Xml;
    u->Free();
    // Keeps TearDown from freeing the unit a second time.
    unit = nullptr;
  }
  // The units are freed too, so anything still listed would be a record from a refused load.
  EXPECT_EQ(Listed(), 0);  // no record is left behind
}

TEST_F(XMLTest, ARejectedDocumentLeavesTheTargetAndTheWorkSpaceAsTheyWere) {
  TUnit* u = Unit();
  u->Name->SetAsString("kept");
  const int listed = Listed();
  // The documents fail for different reasons: an element left open, an entity or a document type
  // from outside, and an entity nobody declared. In none of them may a value read before the
  // failure reach the unit.
  const std::string cases[] = {
      "<Unit><Groups><Group><Name>g</Name></Group></Groups><Name>x</Name>",  // not closed
      "<!DOCTYPE Unit [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><Unit><Name>&e;</Name></Unit>",
      "<!DOCTYPE Unit SYSTEM \"http://127.0.0.1:9/unit.dtd\"><Unit><Name>x</Name></Unit>",
      "<Unit><Name>&undeclared;</Name></Unit>",
  };
  for (const std::string& xml : cases) {
    EXPECT_THROW(u->LoadFromXMLString(xml), Exception) << xml;
    EXPECT_EQ(u->Name->AsString(), "kept") << xml;
    EXPECT_EQ(Listed(), listed) << xml;
  }
  // An address is refused as a source with the XML error, while a path that cannot be opened gives
  // the file error.
  EXPECT_THROW(u->StreamInFromXML("http://127.0.0.1:9/unit.xml"), EFlashObjectToXMLError);
  EXPECT_THROW(u->StreamInFromXML("/nonexistent/unit.xml"), EInOutError);
}

TEST_F(XMLTest, ARecordWithTwoIdentifiersIsALoadErrorThatNamesIt) {
  TUnit* u = Unit();
  u->Name->SetAsString("kept");
  const int listed = Listed();
  // The message names the record that holds the second identifier, which in the nested case is the
  // group and not the unit around it.
  struct {
    std::string Xml;
    std::string Error;
  } cases[] = {
      {"<Unit><OID>u1</OID><Name>x</Name><OID>u2</OID></Unit>",
       "The record \"Unit\" with OID \"u1\" holds a second OID \"u2\""},
      {"<Unit><Groups><Group><OID>g1</OID><OID>g2</OID><Name>g</Name></Group></Groups><Name>x</Name></Unit>",
       "The record \"Group\" with OID \"g1\" holds a second OID \"g2\""},
  };
  // Both cases use the same unit, which works only because a refused load leaves it unchanged.
  for (const auto& c : cases) {
    try {
      u->LoadFromXMLString(c.Xml);
      ADD_FAILURE() << c.Xml;
    } catch (const EFlashObjectToXMLError& e) {
      EXPECT_EQ(e.Message, c.Error);
    }
    EXPECT_EQ(u->Name->AsString(), "kept") << c.Xml;
    EXPECT_EQ(Listed(), listed) << c.Xml;
  }
}

TEST_F(XMLTest, AFileLoadsAsItsText) {
  TUnit* u = Unit();
  u->Name->SetAsString("From file");
  u->AddGroup("g1");
  const auto file = std::filesystem::temp_directory_path() / ("unit-" + std::to_string(::getpid()) + ".xml");
  u->StreamToXmlFile(file.string());
  auto* other = NewFlash<TUnit>(&memory);
  other->StreamInFromXML(file.string());
  // Removed before the checks, so a failing one does not leave the file behind.
  std::filesystem::remove(file);
  EXPECT_EQ(other->Name->AsString(), "From file");
  // The identifier comes from the file, so two units in this workspace now carry the same one.
  EXPECT_EQ(other->GetOID(), u->GetOID());
  ASSERT_EQ(other->Groups->GetCount(), 1);
  EXPECT_EQ(static_cast<TGroup*>(other->Groups->GetItem(0))->Name->AsString(), "g1");
  other->Free();
}

}  // namespace
