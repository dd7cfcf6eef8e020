// The pictogram galleries beside the program, on a program folder of the
// test's own: what an index registers, and how stores and deletes keep the
// index, the bitmap files and the registered pictograms in step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "QVA_Exception.h"
#include "QVA_TClientGraphicFactory.h"
#include "QVA_TUnitTypeFactory.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line ends as they are on disk, which the exact comparisons of \r\n and \n
// below depend on. A file that can't be opened reads as an empty string.
std::string Read(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream is closed at the end of the statement, so the data is in the file before
// the next call reads it. An existing file is replaced.
void Write(const fs::path& Path, const std::string& Data) { std::ofstream(Path, std::ios::binary) << Data; }

// One lit pixel identifies the bitmap: a test that lit (5, 3) can tell it from one that lit (0,
// 0).
TMonoBitmap Pictogram(int X, int Y) {
  TMonoBitmap b(62, 16);
  b.SetBit(X, Y, true);
  return b;
}

class ClientGraphicFactory : public ::testing::Test {
protected:
  // The test's name is part of the folder, so tests don't share files, and leftovers of an
  // interrupted run are cleared first. Store only finds this gallery once the program data folder
  // points at Root.
  void SetUp() override {
    Root = fs::temp_directory_path() /
           ("kelvo-gallery-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(Root);
    Master = Root / "Images" / "QMXD";
    fs::create_directories(Master);
    SetProgramDataFolder(Root.string());
  }
  // The folder setting is made outside the fixture and would outlive it, so it is changed before
  // the folder goes.
  void TearDown() override {
    SetProgramDataFolder("");
    fs::remove_all(Root);
  }
  std::string Index() { return Read(Master / "index.txt"); }

  fs::path Root, Master;
  TClientGraphicFactory Store;
};

TEST_F(ClientGraphicFactory, FoldersAndSetNamesFollowTheContext) {
  EXPECT_EQ(Store.GenDirStr(cgcMaster), Root.string() + "/Images/QMXD/");
  EXPECT_EQ(Store.GenSetName(cgcPredefined), "QMXP");
  EXPECT_EQ(Store.GenContextStr(cgcReserved), "QMXU");
  EXPECT_EQ(Store.GenContextStr(TClientGraphicContext(7)), "QMXU");
}

TEST_F(ClientGraphicFactory, OnlyRecordsWithANumberAndASafeFileNameAreRegistered) {
  Write(Master / "Pic2000.bmp", Pictogram(0, 0).SaveToBitmapFile());
  Write(Master / "Pic12.bmp", Pictogram(5, 3).SaveToBitmapFile());
  // The three kinds of line end each close a record. 0012 is read as 12, an empty description
  // falls back to the file name, and a fourth field is ignored. A description starting with //
  // drops the record, as do file names that climb out of the folder, start at the root or name a
  // drive.
  Write(Master / "index.txt",
        "// gallery\r\n"
        "\r\n"
        "2000,Arrow,Pic2000.bmp\r\n"
        "0,Zero,Pic0.bmp\r\n"
        "X,Letter,PicX.bmp\r\n"
        "0012,Twelve,Pic12.bmp\n"
        "2001,,Pic2001.bmp\r"
        "2002,Four,Pic2002.bmp,extra\r\n"
        "2003,//Hidden,Pic2003.bmp\r\n"
        "2004,Up,..\\..\\marlo.lock\r\n"
        "2005,Root,/etc/passwd\r\n"
        "2006,Drive,C:pic.bmp\r\n");

  TStringList list;
  // An entry already in the list must be gone afterwards: the call replaces the content and does
  // not append.
  list.Add("stale");
  ASSERT_TRUE(Store.GetPictogramList(cgcMaster, &list));
  EXPECT_EQ(list.Text(), "2000=Arrow\r\n12=Twelve\r\n2001=Pic2001.bmp\r\n2002=Four\r\n");
  EXPECT_FALSE(Store.GetPictogramList(cgcMaster, nullptr));

  TMonoBitmap* twelve = Store.FindPictogram(cgcMaster, 12);
  ASSERT_NE(twelve, nullptr);
  EXPECT_TRUE(twelve->IsSet(5, 3));
  EXPECT_FALSE(twelve->IsSet(0, 0));
  for (int refused : {0, 2003, 2004, 2005, 2006}) EXPECT_EQ(Store.FindPictogram(cgcMaster, refused), nullptr) << refused;
  // A record whose bitmap file is missing shows the placeholder.
  TMonoBitmap* missing = Store.FindPictogram(cgcMaster, 2002);
  ASSERT_NE(missing, nullptr);
  // The stored pictograms are 62 wide, so a width of 16 can only be the placeholder.
  EXPECT_EQ(missing->GetWidth(), 16);
}

TEST_F(ClientGraphicFactory, DescriptionLookupsExcludeTheGivenNumberAndCountLetterCase) {
  Write(Master / "index.txt", "2000,Arrow,Pic2000.bmp\r\n");
  Write(Master / "Pic2000.bmp", Pictogram(1, 1).SaveToBitmapFile());
  // The third argument is the number to leave out. Excluding 2000 removes the only match, while 0
  // and -1 belong to no record here and exclude nothing.
  EXPECT_EQ(Store.FindPictogramByDescription(cgcMaster, "Arrow", 2000), nullptr);
  ASSERT_NE(Store.FindPictogramByDescription(cgcMaster, "Arrow", 0), nullptr);
  EXPECT_TRUE(Store.FindPictogramByDescription(cgcMaster, "Arrow", -1)->IsSet(1, 1));
  EXPECT_EQ(Store.FindPictogramByDescription(cgcMaster, "arrow", 0), nullptr);
}

TEST_F(ClientGraphicFactory, StoringANumberTwiceRewritesItsLineInPlace) {
  // The last line has no line end, so the store has to add one before appending 2005, or both
  // records would run together. New numbers go to the end, unsorted: 2005 lands after 2010.
  Write(Master / "index.txt", "//c\r\n1999,Old,old.bmp\r\n2010,Last,Pic2010.bmp");
  Store.StorePictogram(cgcMaster, 2005, "First", Pictogram(2, 2));
  Store.StorePictogram(cgcMaster, 2005, "Second", Pictogram(3, 3));
  EXPECT_EQ(Index(), "//c\r\n1999,Old,old.bmp\r\n2010,Last,Pic2010.bmp\r\n2005,Second,Pic2005.bmp\r\n");
  // Reading the file directly checks what was written, independent of the pictogram Store holds in
  // memory.
  TMonoBitmap back;
  back.LoadFromBitmapFile(Read(Master / "Pic2005.bmp"));
  EXPECT_TRUE(back.IsSet(3, 3));
  EXPECT_FALSE(back.IsSet(2, 2));

  // A line naming another file keeps its name; that file is rewritten.
  Store.StorePictogram(cgcMaster, 1999, "New", Pictogram(4, 4));
  EXPECT_EQ(Index(), "//c\r\n1999,New,old.bmp\r\n2010,Last,Pic2010.bmp\r\n2005,Second,Pic2005.bmp\r\n");
  EXPECT_FALSE(fs::exists(Master / "Pic1999.bmp"));
  EXPECT_TRUE(Store.FindPictogram(cgcMaster, 1999)->IsSet(4, 4));

  TStringList list;
  Store.GetPictogramList(cgcMaster, &list);
  // The list shows the new descriptions without an explicit reload of the index.
  EXPECT_EQ(list.Values("1999"), "New");
  EXPECT_EQ(list.Values("2005"), "Second");
}

TEST_F(ClientGraphicFactory, DeletingRemovesEveryLineOfTheNumberAndNothingElse) {
  // The lines end in \n on purpose: a delete that finds nothing must leave these bytes alone,
  // while one that removes a line writes the whole index back with \r\n.
  const std::string index = "2007,One,Pic2007.bmp\n// keep\n2008,Other,Pic2008.bmp\n2007,Two,Pic2007.bmp\n";
  Write(Master / "index.txt", index);
  Write(Master / "Pic2007.bmp", Pictogram(0, 0).SaveToBitmapFile());

  Store.DeletePictogram(cgcMaster, 2009);
  EXPECT_EQ(Index(), index) << "an unregistered number leaves the file as it was";

  Store.DeletePictogram(cgcMaster, 2007);
  EXPECT_EQ(Index(), "// keep\r\n2008,Other,Pic2008.bmp\r\n");
  EXPECT_FALSE(fs::exists(Master / "Pic2007.bmp"));
  // The second registration of the number is still known until it is deleted too.
  ASSERT_NE(Store.FindPictogram(cgcMaster, 2007), nullptr);
  // Both lines went with the first delete, but only one of the two registered pictograms did. This
  // call removes the other and finds nothing left to change in the index.
  Store.DeletePictogram(cgcMaster, 2007);
  EXPECT_EQ(Store.FindPictogram(cgcMaster, 2007), nullptr);
  EXPECT_EQ(Index(), "// keep\r\n2008,Other,Pic2008.bmp\r\n");
}

TEST_F(ClientGraphicFactory, AMissingIndexRegistersNothingAndAFailedWriteKeepsTheOldIndex) {
  EXPECT_THROW(Store.FindPictogram(cgcMaster, 2000), EFileNotFound);
  TStringList list;
  EXPECT_THROW(Store.GetPictogramList(cgcMaster, &list), EFileNotFound);

  Write(Master / "index.txt", "1999,Old,Pic1999.bmp\r\n");
  // Something in the way of the new index: the write fails before the old
  // one is touched.
  fs::create_directory(Master / "index.txt.saving");
  // A directory can't be opened as a file for writing, so the store fails at its temporary index
  // and reports it as an exception.
  EXPECT_THROW(Store.StorePictogram(cgcMaster, 2000, "New", Pictogram(0, 0)), EInOutError);
  EXPECT_EQ(Index(), "1999,Old,Pic1999.bmp\r\n");
}

// The first graphic drawn into a gallery that has no index (nor folder)
// yet starts both.
TEST_F(ClientGraphicFactory, TheFirstStoreIntoAGalleryWithoutAnIndexStartsIt) {
  // SetUp has already made the gallery folder, so it is removed to get the state before any store.
  fs::remove_all(Master);
  EXPECT_FALSE(Store.HasGalleryIndex(cgcMaster));
  Store.StorePictogram(cgcMaster, 2000, "First", Pictogram(0, 0));
  EXPECT_TRUE(Store.HasGalleryIndex(cgcMaster));
  EXPECT_EQ(Index(), "2000,First,Pic2000.bmp\r\n");
  EXPECT_NE(Store.FindPictogram(cgcMaster, 2000), nullptr);
}

}  // namespace
