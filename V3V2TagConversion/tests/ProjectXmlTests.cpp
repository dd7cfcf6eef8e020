/*
 * Checks how TBaseImport turns the framework's XML into the text the server accepts. The formatter
 * works line by line, so the input has one element to a line and Join supplies the line breaks.
 * The expected result is fixed opening lines, the rewritten project and fixed closing lines; Body
 * strips the fixed parts so that the rewritten middle can be compared as a whole. A change to a
 * single rule therefore shows up as a difference in that one list.
 */
#include <gtest/gtest.h>

#include "QVA_Strings.h"
#include "QVA_TBaseImport.h"

namespace {

std::string Join(const std::vector<std::string>& Lines) {
  std::string s;
  for (size_t i = 0; i < Lines.size(); ++i) s += (i ? "\r\n" : "") + Lines[i];
  return s;
}

// The lines between the six opening lines and the fifteen of the
// installation detail: what the rules made of the framework's text.
std::vector<std::string> Body(const std::string& Xml) {
  // Needs at least 21 lines, 6 + 15; with fewer, the two iterators would cross.
  const auto lines = SplitLines(Xml);
  return std::vector<std::string>(lines.begin() + 6, lines.end() - 15);
}

}  // namespace

// The input holds one example for each rewrite: wrappers such as Networks and Groups that
// disappear, elements that are renamed, empty ones that are filled in, and blocks that are removed
// with their contents.
TEST(ProjectXml, TheFrameworksTextIsRewrittenForTheServer) {
  TBaseImport import;
  const std::string xml = import.FormatXMLFileForMarlo(Join({
      "<Project>", "<Description></Description>", "<Description></Description>", "<Networks>", "<Network>",
      "<Synchroniser>", "<State>1</State>", "</Synchroniser>", "<NetFailMessage></NetFailMessage>",
      "<Description></Description>", "<Interface>", "<InterfaceType></InterfaceType>",
      "<InterfaceAddress></InterfaceAddress>", "<InterfaceTypeEnum>nitSerial</InterfaceTypeEnum>",
      "<TagName></TagName>", "<Property></Property>", "</Interface>", "<Applications>", "<KELVOApplication>",
      "<Groups>", "<KelvoGroup>", "<Area>False</Area>", "<Display>", "<Property></Property>", "</Display>", "<Levels>",
      "<Level>", "<OID>x</OID>", "<TagName>Half</TagName>", "<Address>128</Address>", "<Value>128</Value>", "</Level>",
      "<Level>", "<OID>y</OID>", "<TagName>Odd</TagName>", "<Address>1</Address>", "<Value>zz</Value>", "</Level>",
      "</Levels>", "</KelvoGroup>", "</Groups>", "</KELVOApplication>", "</Applications>", "<Units>", "<KELVOUnit>",
      "<Project></Project>", "<FirmwareVersion>1.00</FirmwareVersion>", "<PP>", "<A>1</A>", "</PP>",
      "<Burden>False</Burden>", "<State></State>", "</KELVOUnit>", "<State></State>", "</Units>",
      "</Network>", "</Networks>", "</Project>"}));
  const auto lines = SplitLines(xml);
  // Stops the test here if the text is too short, because the indexes below and Body count on the
  // fixed lines being there.
  ASSERT_GT(lines.size(), 21u);
  EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>");
  EXPECT_EQ(lines[1], std::string("<Installation xmlns=\"") + MarloSchemaNamespace + "\">");
  EXPECT_EQ(lines[3], "<DBVersion xmlns=\"\">2.1</DBVersion>");
  EXPECT_EQ(lines[lines.size() - 15], "<InstallationDetail xmlns=\"\">");
  EXPECT_EQ(lines[lines.size() - 10], "<OSName>Windows</OSName>");
  EXPECT_EQ(lines.back(), "</Installation>");
  // A level's value moves up into its opening tag although it stands several lines further down;
  // "zz" is no number and becomes -1. The State inside the unit is dropped and the one after it
  // stays. Some removals leave an empty line behind, and the list pins that too.
  EXPECT_EQ(Body(xml), (std::vector<std::string>{
                                "<Project>",
                                "<Description>Kelvo project imported from version 2 of the Commissioning suite</Description>",
                                "<Network>", "", "<Interface>", "<InterfaceType>Serial</InterfaceType>",
                                "<InterfaceAddress>COM1</InterfaceAddress>", "</Interface>", "<Application>", "<Group>",
                                "", "<Level Value=\"128\">", "<OID>x</OID>", "<TagName>Half</TagName>",
                                "<Address>128</Address>", "</Level>", "<Level Value=\"-1\">", "<OID>y</OID>",
                                "<TagName>Odd</TagName>", "<Address>1</Address>", "</Level>", "</Group>", "</Application>",
                                "<Unit>", "<FirmwareVersion>1.00</FirmwareVersion>",
                                "<ProgramBlock Type=\"memory\" Start=\"2a\" Bytes=\"\"/>", "</Unit>", "<State></State>",
                                "</Network>", "</Project>"}))
      << xml;

  // An element left open is deleted to the end of the text.
  const auto open = SplitLines(TBaseImport().FormatXMLFileForMarlo("<Unit>\r\n<PP>\r\n<A>1</A>"));
  // PP is never closed, so everything from it onwards goes. The closing installation lines are
  // absent as well, since the text has no end of a project.
  EXPECT_EQ(open.back(), "<Unit>");
}
