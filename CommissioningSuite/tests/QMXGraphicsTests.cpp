// The pictogram control, the pictogram editor and the graphic manager, worked
// with the mouse and the buttons on a master gallery in a program folder of
// the test's own and, for the project side, against the simulator.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "ProjectWorkTestSupport.h"
#include "QVA_TClientGraphicFactory.h"
#include "QVA_TPaintImage.h"
#include "QVA_TQMXGraphic.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TfrmQMXGraphicEdit.h"
#include "QVA_TfrmQMXGraphicManager.h"

namespace fs = std::filesystem;

namespace {

// Drives the pictogram grid, the editor and the gallery manager through mouse events and button
// clicks, then checks the pixels, the messages and the files left behind. The fixture points the
// program data folder at a directory of the test's own and makes the factory forget its galleries,
// so a master gallery has to be written before the manager that shows it is created. Editors open
// modally: a WhenModal action is queued before the click that opens one, because that click
// returns after the dialog has closed. Tests of the project side first put the project's index and
// pictures on the simulator.
void Write(const fs::path& Path, const std::string& Data) { std::ofstream(Path, std::ios::binary) << Data; }

// A picture whose pixel (x, y) is black where x + y is odd, red at (1, 1).
QImage Checker(int Width, int Height) {
  QImage image(Width, Height, QImage::Format_RGB32);
  // (0, 0) is white and (1, 0) black, since 0 is even and 1 is odd; the tests read (1, 0) to tell
  // whether a picture reached the grid.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) image.setPixel(x, y, (x + y) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  // By the rule above (1, 1) would be white, as 1 + 1 is even; red there shows whether an import
  // keeps colours or reduces them to black and white.
  image.setPixel(1, 1, qRgb(255, 0, 0));
  return image;
}

// Delivers one event synchronously, so its effect can be checked on the next line. Qt wants two
// button values: the one that caused the event, which is none for a move, and those held after it,
// which is none after a release.
void Mouse(QWidget* Target, QEvent::Type Type, QPoint At, Qt::MouseButton Button) {
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Button);
  QMouseEvent event(Type, QPointF(At), Target->mapToGlobal(QPointF(At)), Type == QEvent::MouseMove ? Qt::NoButton : Button,
                    held, Qt::NoModifier);
  QApplication::sendEvent(Target, &event);
}

// The press and the release must fall on the same cell for the cell to be painted; the drag test
// shows that a press released elsewhere leaves its own cell as it was.
void Click(QWidget* Target, QPoint At, Qt::MouseButton Button = Qt::LeftButton) {
  Mouse(Target, QEvent::MouseButtonPress, At, Button);
  Mouse(Target, QEvent::MouseButtonRelease, At, Button);
}

// A set bit comes out black in the grid, so a single bit at a known place is enough to recognise a
// picture after it was copied, imported or exported.
TMonoBitmap Pictogram(int X, int Y) {
  TMonoBitmap b(62, 16);
  b.SetBit(X, Y, true);
  return b;
}

class QMXGraphics : public TProjectWorkTest {
protected:
  // The folders must exist and be announced before a test creates a manager. ForgetGalleries makes
  // the shared factory drop what it holds from a previous test's folder.
  void SetUp() override {
    TProjectWorkTest::SetUp();
    Root = FRoot / "program";
    Master = Root / "Images" / "QMXD";
    fs::create_directories(Master);
    SetProgramDataFolder(Root.string());
    ClientGraphicFactory().ForgetGalleries();
    FSavedOpen = TPictogramFileChooser::Open();
  }
  void TearDown() override {
    // A test may have installed a lambda that refers to its own local variables; left in place, it
    // would refer to variables that are gone.
    TPictogramFileChooser::Open() = FSavedOpen;
    ClientGraphicFactory().ForgetGalleries();
    SetProgramDataFolder("");
    TProjectWorkTest::TearDown();
  }
  // Writes the index as given, line ends included, and for each number a picture with its dot in
  // row 0 at column n % 62. 2000 gives column 16 and 2001 column 17, so neighbouring pictures can
  // be told apart. Numbers and index are independent: an index line without its number here has no
  // picture file.
  void Gallery(const std::string& Index, std::initializer_list<int> Numbers = {}) {
    Write(Master / "index.txt", Index);
    for (int n : Numbers) Write(Master / ("Pic" + std::to_string(n) + ".bmp"), Pictogram(n % 62, 0).SaveToBitmapFile());
  }
  std::string Index() { return ReadFile((Master / "index.txt").string()); }
  // Clearing first leaves exactly this row selected, and the list's selection handlers run before
  // the call returns. The row must exist, since topLevelItem gives null outside the list.
  static void SelectRow(QTreeWidget* List, int Row) {
    List->clearSelection();
    List->topLevelItem(Row)->setSelected(true);
  }
  // Hides the base class's Messages: that one gives the numbers of the error dialogs, this one the
  // texts of the plain message boxes.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& m : dialogs.MessageBoxes()) texts.push_back(m.Text);
    return texts;
  }

  fs::path Root, Master;
  TPictogramFileChooser::TOpen FSavedOpen;
};

TEST_F(QMXGraphics, ImportedPicturesFillTheGridFromTheTopLeftOnWhite) {
  TPaintImage image;
  image.SetXSize(62);
  image.SetYSize(16);
  // Larger than the 62 by 16 grid both ways. The expected points equal the source at the same
  // coordinates, so the picture is cropped at the right and bottom and not scaled.
  const QImage large = Checker(100, 50);
  ASSERT_TRUE(image.ImportBitmap(&large));
  // QImage::pixel returns the alpha byte as well; the mask leaves the red, green and blue that
  // GetPoint is compared with.
  for (int x : {0, 1, 30, 61})
    for (int y : {0, 1, 15}) EXPECT_EQ(image.GetPoint(x, y), large.pixel(x, y) & 0xFFFFFF) << x << "," << y;
  EXPECT_EQ(image.GetPoint(1, 1), 0xFF0000u) << "other colours stay as they are";

  // (11, 0) and (1, 6) were black from the large picture, their sums being odd, and lie outside 10
  // by 5. White there proves that the earlier picture was cleared and not merely overlaid.
  const QImage small = Checker(10, 5);
  image.ImportBitmap(&small);
  EXPECT_EQ(image.GetPoint(1, 0), 0x000000u);
  EXPECT_EQ(image.GetPoint(11, 0), 0xFFFFFFu);
  EXPECT_EQ(image.GetPoint(1, 6), 0xFFFFFFu);
  EXPECT_EQ(image.GetPoint(61, 15), 0xFFFFFFu);

  // No picture counts as a failed import, yet it still empties the grid: (1, 0) was black a moment
  // ago.
  EXPECT_FALSE(image.ImportBitmap(nullptr));
  EXPECT_EQ(image.GetPoint(1, 0), 0xFFFFFFu);
}

TEST_F(QMXGraphics, TheMousePaintsCellsBlackWithTheLeftButtonAndWhiteWithTheRight) {
  TfrmQMXGraphicEdit editor;
  TPaintImage* grid = editor.imgEditor;
  // 62 * 8 by 16 * 8 pixels: one cell is 8 pixels square, the factor in the positions below.
  ASSERT_EQ(grid->size(), QSize(496, 128));
  // Position (43, 23) lies inside cell (5, 2), since 43 / 8 is 5 and 23 / 8 is 2; the right click
  // below uses the cell's first pixel instead.
  Click(grid, {8 * 5 + 3, 8 * 2 + 7});
  EXPECT_EQ(grid->GetPoint(5, 2), 0x000000u);
  EXPECT_EQ(grid->GetPoint(6, 2), 0xFFFFFFu);
  Click(grid, {8 * 5, 8 * 2}, Qt::RightButton);
  EXPECT_EQ(grid->GetPoint(5, 2), 0xFFFFFFu);

  // Positions from -7 to 7 are all in column 0.
  for (int x : {-7, 0, 7}) {
    // The cell is made white again on each pass, so that the black found afterwards comes from
    // this position and not from the one before.
    Click(grid, {x, 0}, Qt::RightButton);
    ASSERT_EQ(grid->GetPoint(0, 0), 0xFFFFFFu);
    Click(grid, {x, 0});
    EXPECT_EQ(grid->GetPoint(0, 0), 0x000000u) << x;
  }
  EXPECT_EQ(grid->GetPoint(1, 0), 0xFFFFFFu);

  // A drag paints each cell moved over; the release on another cell adds nothing.
  Mouse(grid, QEvent::MouseButtonPress, {8 * 10, 8 * 4}, Qt::LeftButton);
  Mouse(grid, QEvent::MouseMove, {8 * 11, 8 * 4}, Qt::LeftButton);
  Mouse(grid, QEvent::MouseMove, {8 * 12, 8 * 4}, Qt::LeftButton);
  Mouse(grid, QEvent::MouseButtonRelease, {8 * 13, 8 * 4}, Qt::LeftButton);
  // The cell of the press stays white: moving paints the cells reached, and the press counts for
  // its own cell when the release comes there too, which here happens in column 13.
  EXPECT_EQ(grid->GetPoint(10, 4), 0xFFFFFFu);
  EXPECT_EQ(grid->GetPoint(11, 4), 0x000000u);
  EXPECT_EQ(grid->GetPoint(12, 4), 0x000000u);
  EXPECT_EQ(grid->GetPoint(13, 4), 0xFFFFFFu);
  QImage* drawn = editor.GetGraphic();
  EXPECT_EQ(drawn->size(), QSize(62, 16));
  EXPECT_EQ(drawn->pixel(11, 4) & 0xFFFFFF, 0x000000u);

  // The hover mark is drawn only, and a read-only preview shows none and stays white.
  Mouse(grid, QEvent::MouseMove, {8 * 20, 8 * 8}, Qt::NoButton);
  EXPECT_EQ(grid->GetPoint(20, 8), 0xFFFFFFu);
  // Read from the rendered widget, one pixel in from the cell's corner at (160, 64). The mark is
  // grey on the screen while GetPoint still reports white, so it cannot get into the picture.
  EXPECT_EQ(grid->grab().toImage().pixel(8 * 20 + 1, 8 * 8 + 1) & 0xFFFFFF, 0x808080u);
  grid->ReadOnly = true;
  Mouse(grid, QEvent::MouseMove, {8 * 30, 8 * 8}, Qt::NoButton);
  Click(grid, {8 * 30, 8 * 8});
  EXPECT_EQ(grid->GetPoint(30, 8), 0xFFFFFFu);
  EXPECT_EQ(grid->grab().toImage().pixel(8 * 30 + 1, 8 * 8 + 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(QMXGraphics, ALoadedFileIsHandedOnWholeUntilTheNextDrawing) {
  const std::string file = (FRoot / "large.bmp").string();
  ASSERT_TRUE(Checker(100, 50).save(QString::fromStdString(file), "BMP"));
  // Starts with the two letters of a bitmap file but has no valid header, so the loader has to
  // look further than the signature.
  Write(FRoot / "broken.bmp", "BMnot a bitmap");
  TfrmQMXGraphicEdit editor;
  std::vector<std::string> answers{(FRoot / "broken.bmp").string(), file};
  // Hands out the answers in order, first the broken file and then the good one. Each click on
  // btnLoad uses one up, so there must be at least as many answers as clicks.
  TPictogramFileChooser::Open() = [&](const std::string& Filter) {
    EXPECT_EQ(Filter, "Bitmap files (*.bmp)|*.BMP");
    std::string next = answers.front();
    answers.erase(answers.begin());
    return next;
  };
  QTest::mouseClick(editor.btnLoad, Qt::LeftButton);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid bitmap format"});
  EXPECT_EQ(editor.imgEditor->GetPoint(1, 0), 0xFFFFFFu) << "the picture is as it was";

  QTest::mouseClick(editor.btnLoad, Qt::LeftButton);
  EXPECT_EQ(editor.imgEditor->GetPoint(1, 0), 0x000000u);
  // The grid shows only 62 by 16 of the picture, but GetGraphic returns the loaded one in full
  // size. The click on a cell below makes the drawing the current picture, and the size falls to
  // the grid's.
  EXPECT_EQ(editor.GetGraphic()->size(), QSize(100, 50));
  Click(editor.imgEditor, {0, 0});
  EXPECT_EQ(editor.GetGraphic()->size(), QSize(62, 16));

  QTest::mouseClick(editor.btnClear, Qt::LeftButton);
  EXPECT_EQ(editor.imgEditor->GetPoint(0, 0), 0xFFFFFFu);
}

TEST_F(QMXGraphics, NewPictogramIsAppendedToTheMasterIndexAndADuplicateDescriptionKeepsTheEditorOpen) {
  // The index starts with a comment line, which is not listed, and its last line has no line end.
  // Adding a picture must keep the first and supply the second.
  Gallery("//c\r\n1999,Old,Pic1999.bmp", {1999});
  TfrmQMXGraphicManager manager;
  manager.show();
  ASSERT_EQ(manager.lvMaster->topLevelItemCount(), 1);
  EXPECT_FALSE(manager.pnlProject->isVisibleTo(&manager));

  // Must come before the click on btnMasterAdd, which does not return while the editor is open.
  // 1999 is taken but lies below 2000, where the search for a number starts.
  WhenModal<TfrmQMXGraphicEdit>([](TfrmQMXGraphicEdit* editor) {
    EXPECT_EQ(editor->GetNumber(), "2000");
    EXPECT_EQ(editor->GetDescription(), "Picture 2000");
    EXPECT_TRUE(editor->edtNumber->isReadOnly());
    Click(editor->imgEditor, {8 * 3, 8 * 2});
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  });
  QTest::mouseClick(manager.btnMasterAdd, Qt::LeftButton);
  EXPECT_EQ(Index(), "//c\r\n1999,Old,Pic1999.bmp\r\n2000,Picture 2000,Pic2000.bmp\r\n");
  TMonoBitmap stored;
  stored.LoadFromBitmapFile(ReadFile((Master / "Pic2000.bmp").string()));
  EXPECT_EQ(stored.GetWidth(), 62);
  EXPECT_EQ(stored.GetHeight(), 16);
  EXPECT_TRUE(stored.IsSet(3, 2));
  EXPECT_FALSE(stored.IsSet(4, 2));
  ASSERT_EQ(manager.lvMaster->topLevelItemCount(), 2);
  EXPECT_EQ(manager.lvMaster->currentItem()->text(1), "Picture 2000");
  // The new entry is made current without a click, and the preview follows it.
  EXPECT_EQ(manager.imgMasterPreview->GetPoint(3, 2), 0x000000u);

  // A description another pictogram has, then one the index could not read
  // back: the editor stays open after each message.
  bool stillOpen = false;
  WhenModal<TfrmQMXGraphicEdit>([&](TfrmQMXGraphicEdit* editor) {
    // One is a duplicate, one is empty, one holds the comma that separates the index's fields and
    // one starts like a comment line. Each OK must give one message, four in all, and leave the
    // dialog open for the next.
    for (const char* description : {"Old", "", "Up, down", "//x"}) {
      editor->edtDescription->setText(description);
      QTest::mouseClick(editor->btnOK, Qt::LeftButton);
    }
    stillOpen = editor->isVisible();
    QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(manager.btnMasterAdd, Qt::LeftButton);
  EXPECT_TRUE(stillOpen);
  const std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], "A graphic already exists with this description.");
  EXPECT_EQ(Index(), "//c\r\n1999,Old,Pic1999.bmp\r\n2000,Picture 2000,Pic2000.bmp\r\n");

  // Editing keeps its own description without a message.
  SelectRow(manager.lvMaster, 0);
  WhenModal<TfrmQMXGraphicEdit>([](TfrmQMXGraphicEdit* editor) {
    EXPECT_EQ(editor->GetNumber(), "1999");
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  });
  QTest::mouseClick(manager.btnMasterEdit, Qt::LeftButton);
  // Still four: a pictogram's own description is not taken as a duplicate of itself.
  EXPECT_EQ(Messages().size(), 4u);
}

TEST_F(QMXGraphics, NumbersAndCopyDescriptionsAreTheLowestFree) {
  Gallery("1500,Low,Pic1500.bmp\r\n2000,Picture 2000,Pic2000.bmp\r\n2001,Picture 2000 (1),Pic2001.bmp\r\n"
          "2003,abcdefghijklmnopqrstuvwxyz0123,Pic2003.bmp\r\n",
          {1500, 2000, 2001, 2003});
  TfrmQMXGraphicManager manager;
  manager.show();
  // 2000, 2001 and 2003 are taken, so the gap at 2002 is used; 1500 plays no part, as counting
  // starts at 2000.
  EXPECT_EQ(manager.GenerateMasterIndex(), 2002);

  // Row 1 is "Picture 2000". Its "(1)" exists already, so the copy becomes "(2)". The editor is
  // cancelled, which leaves number 2002 free for the next copy.
  SelectRow(manager.lvMaster, 1);
  WhenModal<TfrmQMXGraphicEdit>([](TfrmQMXGraphicEdit* editor) {
    EXPECT_EQ(editor->GetNumber(), "2002");
    EXPECT_EQ(editor->GetDescription(), "Picture 2000 (2)");
    EXPECT_EQ(editor->imgEditor->GetPoint(2000 % 62, 0), 0x000000u);
    QTest::mouseClick(editor->btnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(manager.btnMasterCopy, Qt::LeftButton);

  SelectRow(manager.lvMaster, 3);
  WhenModal<TfrmQMXGraphicEdit>([](TfrmQMXGraphicEdit* editor) {
    // The source description has 30 characters, 26 letters and 4 digits. The suffix " (1)" needs
    // 4, so the digits give way and the result is 30 long again.
    EXPECT_EQ(editor->GetDescription(), "abcdefghijklmnopqrstuvwxyz (1)");
    QTest::mouseClick(editor->btnOK, Qt::LeftButton);
  });
  QTest::mouseClick(manager.btnMasterCopy, Qt::LeftButton);
  EXPECT_NE(Index().find("2002,abcdefghijklmnopqrstuvwxyz (1),Pic2002.bmp\r\n"), std::string::npos);

  // Deleting asks first, naming what goes; No keeps every graphic.
  manager.lvMaster->selectAll();
  const int listed = manager.lvMaster->topLevelItemCount();
  const size_t asked = dialogs.MessageBoxes().size();
  // The answer is queued before the click, because the question is put and answered within it.
  dialogs.AnswerNext(mbNo);
  QTest::mouseClick(manager.btnMasterDelete, Qt::LeftButton);
  ASSERT_EQ(dialogs.MessageBoxes().size(), asked + 1);
  const TMessageBoxRequest question = dialogs.MessageBoxes().back();
  EXPECT_EQ(question.DefaultButton, mbNo);
  EXPECT_TRUE(question.Buttons.Contains(mbYes) && question.Buttons.Contains(mbNo));
  EXPECT_NE(question.Text.find("Master Gallery"), std::string::npos) << question.Text;
  EXPECT_NE(question.Text.find("2003"), std::string::npos) << question.Text;
  EXPECT_EQ(manager.lvMaster->topLevelItemCount(), listed);
  EXPECT_TRUE(fs::exists(Master / "Pic2003.bmp"));

  // Yes deletes the selection; an empty gallery starts at 2000.
  manager.lvMaster->selectAll();
  dialogs.AnswerNext(mbYes);
  QTest::mouseClick(manager.btnMasterDelete, Qt::LeftButton);
  EXPECT_EQ(manager.lvMaster->topLevelItemCount(), 0);
  EXPECT_EQ(Index(), "");
  EXPECT_EQ(manager.GenerateMasterIndex(), 2000);
  EXPECT_FALSE(fs::exists(Master / "Pic2003.bmp"));
}

TEST_F(QMXGraphics, ImportingUploadsTheBitmapThenTheIndexAndAMatchingDescriptionKeepsItsGraphic) {
  StartSim("127.0.9.1", "project HOUSE status=closed\n");
  TProject* project = AddProject("house");
  // The project is named "house", but its files on the server carry the name in capitals. They
  // have to be there before InitialiseProject reads the gallery.
  Sim->PutFile("tag\\HOUSE-QMXD-index.txt", "2005,Arrow,arrow.bmp\r\n");
  Sim->PutFile("tag\\HOUSE-QMXD-arrow.bmp", TMonoBitmap(62, 16).SaveToBitmapFile());
  Gallery("2000,Arrow,Pic2000.bmp\r\n2001,Bell,Pic2001.bmp\r\n", {2000, 2001});

  TfrmQMXGraphicManager manager;
  manager.InitialiseProject(project);
  manager.show();
  EXPECT_TRUE(manager.pnlProject->isVisible());
  EXPECT_EQ(manager.lblProjectName->text(), "(house)");
  ASSERT_EQ(manager.lvProject->topLevelItemCount(), 1);

  // Drops the commands sent while the gallery was read, so that the uploads collected below are
  // those of the import.
  Sim->ClearReceivedLines();
  SelectRow(manager.lvMaster, 1);
  QTest::mouseClick(manager.btnImport, Qt::LeftButton);
  std::vector<std::string> uploads;
  for (const std::string& c : Commands())
    if (c.starts_with("file upload ")) uploads.push_back(c.substr(12, c.find(' ', 12) - 12));
  // The picture goes first, so the index does not name a file that has yet to arrive.
  EXPECT_EQ(uploads, (std::vector<std::string>{"tag\\HOUSE-QMXD-Pic2000.bmp", "tag\\HOUSE-QMXD-index.txt"}));
  // Bell is 2001 in the master gallery but takes the project's own lowest free number: 2005 is in
  // use there, 2000 is not.
  EXPECT_EQ(Sim->FileData("tag\\HOUSE-QMXD-index.txt"), "2005,Arrow,arrow.bmp\r\n2000,Bell,Pic2000.bmp\r\n");
  TMonoBitmap bell;
  bell.LoadFromBitmapFile(Sim->FileData("tag\\HOUSE-QMXD-Pic2000.bmp").value_or(""));
  // Column 17 is the dot of master picture 2001, so the pixels came from Bell although the number
  // changed.
  EXPECT_TRUE(bell.IsSet(2001 % 62, 0));
  ASSERT_EQ(manager.lvProject->topLevelItemCount(), 2);

  // Same description: the project graphic keeps its identifier and file.
  const QPoint first = manager.lvMaster->visualItemRect(manager.lvMaster->topLevelItem(0)).center();
  // The single click selects the row; the double click then does what btnImport does for it.
  QTest::mouseClick(manager.lvMaster->viewport(), Qt::LeftButton, {}, first);
  QTest::mouseDClick(manager.lvMaster->viewport(), Qt::LeftButton, {}, first);
  TMonoBitmap arrow;
  arrow.LoadFromBitmapFile(Sim->FileData("tag\\HOUSE-QMXD-arrow.bmp").value_or(""));
  // The file was blank before; the dot in column 16 shows that the master's Arrow replaced the
  // content under the old file name.
  EXPECT_TRUE(arrow.IsSet(2000 % 62, 0));
  EXPECT_EQ(Sim->FileData("tag\\HOUSE-QMXD-index.txt"), "2005,Arrow,arrow.bmp\r\n2000,Bell,Pic2000.bmp\r\n");
  EXPECT_EQ(project->GetGraphics()->QMXGraphics->GetCount(), 2);
  EXPECT_TRUE(dialogs.MessageBoxes().empty());
}

TEST_F(QMXGraphics, ProjectPreviewsReportMissingFilesAndExportsTakeASuffix) {
  StartSim("127.0.9.2", "project HOUSE status=closed\n");
  TProject* project = AddProject("house");
  TMonoBitmap dot = Pictogram(7, 7);
  Sim->PutFile("tag\\HOUSE-QMXD-index.txt", "2000,Arrow,arrow.bmp\r\n2001,Gone,gone.bmp\r\n");
  Sim->PutFile("tag\\HOUSE-QMXD-arrow.bmp", dot.SaveToBitmapFile());
  Gallery("2000,Arrow,Pic2000.bmp\r\n", {2000});

  TfrmQMXGraphicManager manager;
  manager.InitialiseProject(project);
  manager.show();
  // Row 1 is listed because the index names it, though its file is not on the server; the lack is
  // noticed when the preview asks for it.
  SelectRow(manager.lvProject, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"File not found"});
  SelectRow(manager.lvProject, 0);
  EXPECT_EQ(manager.imgProjectPreview->GetPoint(7, 7), 0x000000u);

  // Two selected: the preview stays; so it does when the first is then
  // deselected, since no item became selected (no second "File not found").
  manager.lvProject->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(manager.imgProjectPreview->GetPoint(7, 7), 0x000000u);
  manager.lvProject->topLevelItem(0)->setSelected(false);
  EXPECT_EQ(manager.imgProjectPreview->GetPoint(7, 7), 0x000000u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"File not found"});
  manager.lvProject->topLevelItem(0)->setSelected(true);

  // Exported under "Arrow (1)": the master gallery has "Arrow" already.
  manager.lvProject->topLevelItem(1)->setSelected(false);
  QTest::mouseClick(manager.btnExport, Qt::LeftButton);
  EXPECT_EQ(Index(), "2000,Arrow,Pic2000.bmp\r\n2001,Arrow (1),Pic2001.bmp\r\n");
  TMonoBitmap exported;
  exported.LoadFromBitmapFile(ReadFile((Master / "Pic2001.bmp").string()));
  // The dot at (7, 7) is that of the server's file; the master's own Arrow has its dot at (16, 0).
  EXPECT_TRUE(exported.IsSet(7, 7));

  // Deleting from the project asks first: No keeps it on the server.
  SelectRow(manager.lvProject, 0);
  const std::string before = Sim->FileData("tag\\HOUSE-QMXD-index.txt").value_or("");
  const int listed = manager.lvProject->topLevelItemCount();
  // Each question takes one queued answer. After No the index on the server must be byte for byte
  // what it was, and the list as long as before.
  dialogs.AnswerNext(mbNo);
  QTest::mouseClick(manager.btnProjectDelete, Qt::LeftButton);
  EXPECT_NE(dialogs.MessageBoxes().back().Text.find("Project Gallery"), std::string::npos);
  EXPECT_EQ(Sim->FileData("tag\\HOUSE-QMXD-index.txt").value_or(""), before);
  EXPECT_EQ(manager.lvProject->topLevelItemCount(), listed);

  // Yes uploads the index without it.
  SelectRow(manager.lvProject, 0);
  dialogs.AnswerNext(mbYes);
  QTest::mouseClick(manager.btnProjectDelete, Qt::LeftButton);
  EXPECT_EQ(Sim->FileData("tag\\HOUSE-QMXD-index.txt"), "2001,Gone,gone.bmp\r\n");
  EXPECT_EQ(manager.lvProject->topLevelItemCount(), 1);
}

}  // namespace
