// Scaling libraries kept in ".GLB" files: what a save writes, what a load
// reads back from files written elsewhere, and what cancelled, unreadable
// and refused files leave behind.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <string>
#include <unistd.h>
#include <vector>

#include "BusModelTestSupport.h"
#include "InputModuleModule.h"
#include "QVA_Files.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TScalingLibrary.h"
#include "QVA_TScalingLibraryTextFileAgent.h"

namespace fs = std::filesystem;

namespace {

// A decimal comma for the streams, and for the C routines when the machine has such a locale.
struct TCommaNumbers : std::numpunct<char> {
  // Replaces the separator alone; the grouping of std::numpunct stays empty, so no thousands
  // separators get into the numbers.
  char do_decimal_point() const override { return ','; }
};

// Gives each test its own folder and answers the file choosers by script, so that StorageSave and
// StorageLoad run the whole way from the question for a path to the file on disk.
class ScalingLibraryFile : public busmodel::BusModel {
protected:
  void SetUp() override {
    RegisterInputModuleModel();
    busmodel::BusModel::SetUp();
    TMarloAgentFactory& program = MarloAgentFactory();
    for (int i = 0; i < program.GetCount(); ++i)
      if (program.GetItem(i)->ModelClass == TScalingLibrary::StaticClass())
        Agents.RegisterAgent(program.GetItem(i)->ModelClass, program.GetItem(i)->AgentClass);
    // Process number and test name keep tests that run at the same time out of each other's files.
    Folder = fs::temp_directory_path() / ("kelvo-glb-" + std::to_string(getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process numbers are reused, so a folder left by an aborted run could still be here.
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  // The choosers are shared by the whole program and hold a lambda that points to this fixture;
  // they are emptied so that a later test cannot call into a destroyed one. The libraries are
  // freed before the base class tears down, as they were made with its workspace.
  void TearDown() override {
    TTextFileChooser::Open() = nullptr;
    TTextFileChooser::Save() = nullptr;
    fs::remove_all(Folder);
    for (TScalingLibrary* library : FLibraries) library->Free();
    FLibraries.clear();
    busmodel::BusModel::TearDown();
  }

  // The workspace does not own them: each is freed when the test ends.
  TScalingLibrary* NewLibrary() {
    FLibraries.push_back(NewFlash<TScalingLibrary>(WorkSpace.get()));
    return FLibraries.back();
  }
  std::vector<TScalingLibrary*> FLibraries;
  // Every chooser question is answered with Path (empty: cancel); the requests are kept.
  void Choose(const std::string& Path) {
    // Path is copied into the lambda because the questions come after Choose has returned.
    auto answer = [this, Path](const TTextFileChooser::TRequest& Request) {
      Requests.push_back(Request);
      return Path;
    };
    TTextFileChooser::Open() = answer;
    TTextFileChooser::Save() = answer;
  }
  // The fractions are exact in binary, so the written texts and the values read back can be
  // compared for equality.
  TScalingLibrary* Sample() {
    TScalingLibrary* library = NewLibrary();
    library->Coordinates->Add(0, 10);
    library->Coordinates->Add(5, 20);
    library->SetXScaleFactor(1);
    library->SetYScaleFactor(2);
    library->SetMonotonic(false);
    library->SetXRange(100);
    library->SetCoefficientA(0.5);
    library->SetCoefficientB(0.25);
    library->SetCoefficientC(0);
    library->SetPoints(2);
    return library;
  }
  // Writes the given text as the file and loads it through the chooser, as a user's choice would.
  // The chooser stays on this path, so a later save in the same test would overwrite it.
  TScalingLibrary* LoadedFrom(const std::string& Content) {
    const std::string path = (Folder / "in.GLB").string();
    WriteFileContent(path, Content);
    Choose(path);
    TScalingLibrary* library = NewLibrary();
    library->StorageLoad();
    return library;
  }

  fs::path Folder;
  std::vector<TTextFileChooser::TRequest> Requests;
};

// Points come first, then the settings in fixed order. DataYScale is the reciprocal of the Y scale
// factor, 1 / 2 = 0.5. The spelling "Coefficent" is part of the file format.
const char* const SampleFile =
    "0=10\r\n5=20\r\nDataXScaleFactor=1\r\nDataYScaleFactor=2\r\nDataMonotonic=0\r\nDataRange=100\r\n"
    "DataCoefficentA=0.5\r\nDataCoefficentB=0.25\r\nDataCoefficentC=0\r\nDataPoints=2\r\nDataYScale=0.5\r\n";

}  // namespace

TEST_F(ScalingLibraryFile, ASaveWritesThePointsAndSettingsWithDotsWhateverTheDecimalSeparator) {
  const std::string path = (Folder / "curve.GLB").string();
  Choose(path);
  Sample()->StorageSave();
  EXPECT_EQ(ReadFileContent(path), SampleFile);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].DefaultExt, "GLB");
  EXPECT_EQ(Requests[0].Filter, "Library files (*.GLB)|*.GLB");

  // The locale object takes ownership of the facet, so nothing deletes it here. A locale built
  // this way has no name, so the C routines need the separate setlocale below.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new TCommaNumbers));
  // Copied into a string, because a later setlocale call may overwrite the text the returned
  // pointer refers to.
  const std::string previousC = std::setlocale(LC_NUMERIC, nullptr);
  // Stops at the first locale the machine has. With none installed, the C routines keep their
  // separator and just the stream side is tested.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) break;
  // Without this, a second save that wrote nothing would pass on the file of the first.
  fs::remove(path);
  Sample()->StorageSave();
  const std::string withComma = ReadFileContent(path);
  TScalingLibrary* back = NewLibrary();
  back->StorageLoad();
  const double range = back->GetXRange();
  const double a = back->GetCoefficientA();
  // Both locales are restored before the comparisons, which is why the results were first copied
  // into locals.
  std::setlocale(LC_NUMERIC, previousC.c_str());
  std::locale::global(previous);
  EXPECT_EQ(withComma, SampleFile);
  EXPECT_EQ(range, 100);
  EXPECT_EQ(a, 0.5);
}

TEST_F(ScalingLibraryFile, ASavedLibraryReadsBackWithTheSamePointsAndValues) {
  const std::string path = (Folder / "curve.GLB").string();
  Choose(path);
  Sample()->StorageSave();
  TScalingLibrary* back = NewLibrary();
  EXPECT_FALSE(back->Loaded);
  back->StorageLoad();
  EXPECT_TRUE(back->Loaded);
  EXPECT_EQ(back->Coordinates->AsString("", "", " ", " "), "0 10 5 20");
  EXPECT_EQ(back->GetXScaleFactor(), 1);
  EXPECT_EQ(back->GetYScaleFactor(), 2);
  EXPECT_FALSE(back->GetMonotonic());
  EXPECT_EQ(back->GetXRange(), 100);
  EXPECT_EQ(back->GetCoefficientA(), 0.5);
  EXPECT_EQ(back->GetCoefficientB(), 0.25);
  EXPECT_EQ(back->GetCoefficientC(), 0);
  EXPECT_EQ(back->GetPoints(), 2);
  // Thermistor coefficients keep their digits and exponent.
  back->SetCoefficientC(1.643561E-7);
  back->StorageSave();
  // The exponent is written without a leading zero, as E-7, where printf would give E-07.
  EXPECT_NE(ReadFileContent(path).find("DataCoefficentC=1.643561E-7\r\n"), std::string::npos);
}

// A value that cannot be read does not always leave the new library's default: an unreadable
// DataRange or DataPoints becomes 1, while a key in the wrong letter case is ignored and the
// default 0 stays.
TEST_F(ScalingLibraryFile, ReadingTakesPointsAndKnownKeysAndDefaultsWhatItCannotRead) {
  struct TCase {
    const char* File;
    const char* Points;
    double Range;
    bool Monotonic;
    int32_t PointCount;
  };
  // Defaults of a new library: range 0, not monotonic, 0 points.
  const std::vector<TCase> cases = {
      {"-1=7\r\n", "", 0, false, 0},                      // -1 is no point
      {"-2=7\r\n", "(-2,7)", 0, false, 0},
      {"5=abc\r\n", "(5,0)", 0, false, 0},
      {"DataRange=abc\r\n", "", 1, false, 0},
      {"DataMonotonic=\r\n", "", 0, true, 0},
      {"datarange=5\r\nDATAPOINTS=4\r\n", "", 0, false, 0},  // keys count their letter case
      {"DataPoints=x\r\n", "", 0, false, 1},
      {"3=4\r\n3=9\r\n1=1\r\n", "(3,4)(3,9)(1,1)", 0, false, 0},  // file order, repeats kept
      {"=DataRange=7\r\n\r\nnonsense\r\nDataYScale=9\r\n", "", 7, false, 0},
      {"DataRange=2.5= 9\n", "", 2.5, false, 0},           // the value ends at "= "; LF alone ends a line too
  };
  for (const TCase& c : cases) {
    TScalingLibrary* library = LoadedFrom(c.File);
    // Even a file without a single usable line counts as loaded.
    EXPECT_TRUE(library->Loaded) << c.File;
    EXPECT_EQ(library->Coordinates->AsString("(", ")", ",", ""), c.Points) << c.File;
    EXPECT_EQ(library->GetXRange(), c.Range) << c.File;
    EXPECT_EQ(library->GetMonotonic(), c.Monotonic) << c.File;
    EXPECT_EQ(library->GetPoints(), c.PointCount) << c.File;
    // Stays 0 also for the file with DataYScale=9: the reciprocal is written for other readers of
    // the file and ignored on the way in.
    EXPECT_EQ(library->GetYScaleFactor(), 0) << c.File;
  }
}

TEST_F(ScalingLibraryFile, AnOpenThatIsCancelledOrCannotReadLeavesTheLibraryAsItWas) {
  struct TCase {
    const char* What;
    std::string Path;
  };
  const std::vector<TCase> cases = {{"cancelled", ""},
                                    {"missing file", (Folder / "none.GLB").string()},
                                    {"a folder", Folder.string()}};
  for (const TCase& c : cases) {
    // Runs with both values of the flag, to show that an open that fails neither sets nor clears
    // Loaded.
    for (bool loadedBefore : {false, true}) {
      TScalingLibrary* library = Sample();
      library->Loaded = loadedBefore;
      Choose(c.Path);
      // A cancel is no error and returns quietly; a path that cannot be read raises
      // ETextFileError.
      if (c.Path.empty())
        library->StorageLoad();
      else
        EXPECT_THROW(library->StorageLoad(), ETextFileError) << c.What;
      EXPECT_EQ(library->Loaded, loadedBefore) << c.What;
      EXPECT_EQ(library->Coordinates->AsString("", "", " ", " "), "0 10 5 20") << c.What;
      EXPECT_EQ(library->GetXRange(), 100) << c.What;
    }
  }
}

TEST_F(ScalingLibraryFile, ASaveThatIsRefusedOrFailsLeavesTheOldFileWhole) {
  const std::string path = (Folder / "curve.GLB").string();
  WriteFileContent(path, "old");
  Choose(path);

  // A Y scale factor of 0 would write an infinite reciprocal.
  TScalingLibrary* flat = Sample();
  // The file holds 1 / factor as DataYScale, so the save must be refused before the target is
  // touched.
  flat->SetYScaleFactor(0);
  try {
    flat->StorageSave();
    ADD_FAILURE() << "saved";
  } catch (const ETextFileError& e) {
    EXPECT_EQ(e.Message, ZeroYScaleText);
  }
  EXPECT_EQ(ReadFileContent(path), "old");

  // The write itself fails: the temporary file cannot be made.
  fs::create_directory(path + ".tmp");
  // A folder now occupies the name of the temporary file, so opening that file fails and the
  // rename over the target is never reached.
  EXPECT_THROW(Sample()->StorageSave(), ETextFileError);
  EXPECT_EQ(ReadFileContent(path), "old");

  // A cancelled save writes nothing.
  Choose("");
  Sample()->StorageSave();
  EXPECT_EQ(ReadFileContent(path), "old");
}

TEST_F(ScalingLibraryFile, FilesAreReadAndWrittenInTheOldEightBitCharacterSet) {
  // Key and value texts outside ASCII only pass through as ignored keys, but
  // must not break the lines around them.
  TScalingLibrary* library = LoadedFrom("\xB0" "C=1\r\n7=8\r\n");
  EXPECT_EQ(library->Coordinates->AsString("(", ")", ",", ""), "(7,8)");
  // SaveLines and LoadLines use FileName directly, so neither a workspace nor a chooser is
  // involved here.
  TTextFileAgent agent;
  agent.FileName = (Folder / "text.txt").string();
  agent.Lines.Add("25 °C");
  agent.SaveLines();
  // The degree sign takes two bytes in the program's UTF-8 text and one, B0, in the file.
  EXPECT_EQ(ReadFileContent(agent.FileName), "25 \xB0" "C\r\n");
  agent.LoadLines();
  // The CR LF at the end closes the last line and must not read back as a second, empty one.
  ASSERT_EQ(agent.Lines.Count(), 1);
  EXPECT_EQ(agent.Lines[0], "25 °C");
}

// The four texts are, in order, what goes before a point, after it, between X and Y, and between
// two points; the last is not added after the final point.
TEST(Coordinates, AsStringJoinsThePointsWithTheGivenTexts) {
  TFlashWorkSpace* none = nullptr;
  auto* library = NewFlash<TScalingLibrary>(none);
  library->Coordinates->Add(0, 10);
  library->Coordinates->Add(5, 20);
  library->Coordinates->Add(9, 35);
  EXPECT_EQ(library->Coordinates->AsString("", "", " ", " "), "0 10 5 20 9 35");
  EXPECT_EQ(library->Coordinates->AsString("(", ")", ",", "; "), "(0,10); (5,20); (9,35)");
  std::string text;
  library->Coordinates->GetItem(1)->GetDefaultRepresentation(text);
  EXPECT_EQ(text, "(5,20)");
  // Made without a workspace, so the test has to free the library itself.
  library->Free();
}
