// Reading values and sections of settings files written by other programs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QVA_IniFile.h"

namespace fs = std::filesystem;

namespace {
// Each test gets a temporary folder of its own, removed with its contents afterwards. Name is only
// a path until Write creates the file there.
class IniFile : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the template must be a writable array, not a
    // pointer to a literal.
    char t[] = "/tmp/qvainiXXXXXX";
    Folder = mkdtemp(t);
    Name = Folder + "/Settings.ini";
  }
  void TearDown() override {
    // With an error_code a failed removal is ignored here instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
  // Binary mode keeps line ends exactly as given. The temporary stream closes at the end of the
  // statement, so the text is on disk before anything reads it.
  void Write(const std::string& Text) { std::ofstream(Name, std::ios::binary) << Text; }

  std::string Folder;
  std::string Name;
};
}  // namespace

TEST_F(IniFile, ValuesAreFoundBySectionAndKeyWithoutRegardToCase) {
  // Written on the old platform: CR LF, blanks around names and values.
  Write("; the old software's settings\r\n"
        "[Other]\r\n"
        "Projects=wrong section\r\n"
        "[ kelvov2 ]\r\n"
        "  projects = D:\\KELVO\\PROJECTS \r\n"
        "Quoted=\"  padded  \"\r\n"
        "Single='x'\r\n"
        "Half=\"open\r\n"
        "Empty=\r\n"
        "; Commented=1\r\n"
        "NoEquals\r\n"
        "[Later]\r\n"
        "Key=later\r\n");
  // A matching pair of quotes is stripped and blanks inside it survive, but a lone opening quote
  // stays in the value. A key with nothing after the equals sign gives an empty text, whereas a
  // name without an equals sign gives the default.
  struct {
    const char* Section;
    const char* Key;
    const char* Expected;
  } const cases[] = {
      {"KelvoV2", "Projects", "D:\\KELVO\\PROJECTS"},
      {"KELVOV2", "PROJECTS", "D:\\KELVO\\PROJECTS"},
      {"KelvoV2", "Quoted", "  padded  "},
      {"KelvoV2", "Single", "x"},
      {"KelvoV2", "Half", "\"open"},
      {"KelvoV2", "Empty", ""},
      {"KelvoV2", "Commented", "<default>"},
      {"KelvoV2", "NoEquals", "<default>"},
      {"KelvoV2", "Key", "<default>"},
      {"Later", "Key", "later"},
      {"Missing", "Projects", "<default>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadIniString(Name, c.Section, c.Key, "<default>"), c.Expected) << c.Section << "/" << c.Key;
}

TEST_F(IniFile, AMissingFileGivesTheDefaultAndNoLines) {
  EXPECT_EQ(ReadIniString(Folder + "/none.ini", "KelvoV2", "Projects", "fallback"), "fallback");
  EXPECT_EQ(ReadIniSection(Folder + "/none.ini", "KelvoV2").Count(), 0);
}

TEST_F(IniFile, ASectionGivesItsNameValueLinesInFileOrder) {
  Write("[Type Compatibility]\n"
        "; MYPAD4=PADM4\n"
        "  PCTEST,4.1.00=HIFNT4,4.1.00  \n"
        "\n"
        "just text\n"
        "[Unit Templates]\n"
        "PAD4=1\n"
        "[type compatibility]\n"
        "MYPAD4=PADM4\n");
  const TStringList lines = ReadIniSection(Name, "Type Compatibility");
  // An assertion that stops the test, because the lines are indexed next.
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines[0], "PCTEST,4.1.00=HIFNT4,4.1.00");
  EXPECT_EQ(lines[1], "MYPAD4=PADM4") << "a section written twice is read in both places";
}
