// The image sets: registration, loading with the red-cross fallback, the
// unit-face fallback, image lists and colour tags.
#include <gtest/gtest.h>

#include <QColor>
#include <QApplication>
#include <filesystem>
#include <memory>

#include "QVA_Files.h"
#include "QVA_Graphics.h"
#include "QVA_TImageFactory.h"
#include "QVA_TSkerryGraphics.h"

// Checks picture lookup twice: in the program-wide factory with the program's own registrations,
// and in a local TImageFactory whose made-up sets stay out of the shared one. Registration stores
// a path under a set and image name; lookups then give a path, a picture, an index or a list. The
// pictures are read from the Images folder beside the test program.
TEST(ImageFactory, TheProgramsPicturesAreRegisteredUnderTheProgramFolder) {
  RegisterSkerryGraphics();
  // The second call must add nothing, so the count below stays at 256.
  RegisterSkerryGraphics();
  EXPECT_EQ(SkerryImageRegistrations().size(), 256u);
  std::string path;
  ImageFactory().FindImagePath("UnitFaces", "PAD1", path);
  EXPECT_EQ(path, GetAppPath() + "Images/unitline_pad1.bmp");
  ImageFactory().FindImagePath("UnitFaces", "INT_QVA", path);
  EXPECT_EQ(path, GetAppPath() + "Images/KelvoEnabledLogo.bmp");
  // Set names are case-sensitive. The path still holds the previous result here, so the empty text
  // also shows that a failed lookup clears it.
  ImageFactory().FindImagePath("unitfaces", "PAD1", path);
  EXPECT_EQ(path, "");
  EXPECT_EQ(ImageFactory().FindGraphic("unitfaces", "PAD1"), nullptr);
  EXPECT_EQ(ImageFactory().FindImageIndex("TreeNodes", "nothing"), -1);
  // Every picture the program registers is beside the test program.
  for (const auto& r : SkerryImageRegistrations()) {
    ImageFactory().FindImagePath(r.SetName, r.ImageName, path);
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
  }
}

TEST(ImageFactory, MissingFilesShowTheRedCrossAndUnitLinesFallBackToFaces) {
  // Picture formats come as plugins, which need the application object.
  static int argc = 1;
  // QApplication keeps references to argc and argv for its whole life, so they are static. Only
  // one application object may exist, hence the test of qApp.
  static char name[] = "kelvo_suite_gui_tests";
  static char* argv[] = {name, nullptr};
  if (!qApp) new QApplication(argc, argv);
  TImageFactory f;
  f.RegisterImage("Set", "Missing", "/nonexistent/x.bmp", 0, "");
  f.RegisterImage("Set", "Present", GetAppPath() + "Images/new24.bmp", 0, "desc");
  // X1 is in both sets but its line picture has no file, while Y2 is in the faces set only. X1
  // must therefore fall back to its face, and Y2 must not be found under UnitFaces.
  f.RegisterImage("UnitFaces", "X1", "Images/unitline_none.bmp", 0, "");
  f.RegisterImage("UnitFaces-2", "X1", "Images/unitface_pad2.jpg", 1, "");
  f.RegisterImage("UnitFaces-2", "Y2", "Images/unitface_pad2.jpg", 1, "");

  QImage* missing = f.FindGraphic("Set", "Missing");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(*missing, RedCrossBitmap());
  QImage* face = f.FindGraphic("UnitFaces", "X1");
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->size(), QSize(96, 96));
  EXPECT_EQ(f.FindGraphic("UnitFaces", "Y2"), nullptr);  // only in the faces set

  EXPECT_EQ(f.FindImageIndex("Set", "Present"), 0);  // before the list is built
  TImageList* list = f.FindImageList("Set");
  ASSERT_NE(list, nullptr);
  // Two images are registered in the set but only one has a file, so the list holds one picture,
  // and the missing image also answers index 0.
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Width, 24);
  EXPECT_EQ(f.FindImageIndex("Set", "Present"), 0);
  EXPECT_EQ(f.FindImageIndex("Set", "Missing"), 0);
  QImage* described = f.FindGraphicByDescription("Set", "desc", "");
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->size(), QSize(24, 24));
  // With "Present" as the third argument, the only image with that description is no longer found.
  EXPECT_EQ(f.FindGraphicByDescription("Set", "desc", "Present"), nullptr);

  TStringList names;
  EXPECT_TRUE(f.FindImageNames("Set", &names));
  EXPECT_EQ(names.Count(), 1);
  EXPECT_EQ(names.Values("Present"), "desc");
  EXPECT_TRUE(f.UnregisterImage("Set", "Missing"));
  EXPECT_FALSE(f.UnregisterImage("Set", "Missing"));
}

TEST(ImageFactory, ColourTagsNameTheColour) {
  EXPECT_EQ(AddColourTag("On", QColor(Qt::red)), "<FONT color =\"clRed\">On</FONT>");
  // A colour without a name still gets its tag, with the name left empty.
  EXPECT_EQ(AddColourTag("x", QColor(1, 2, 3)), "<FONT color =\"\">x</FONT>");
}
