// The bar graph editor: the neighbour rules of a drag, the shown values,
// and the control driven with the mouse at computed points.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GEdit16.h"

namespace {

// One application for the whole program, made before the first test.
class TQtApplication : public ::testing::Environment {
public:
  void SetUp() override {
    // QApplication keeps references to argc and argv for its whole life, so they are static rather
    // than locals of SetUp.
    static int argc = 1;
    static char name[] = "kelvo_graph_controls_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) FApp = std::make_unique<QApplication>(argc, argv);
  }
  // Destroys the application after the last test but before main returns; when SetUp found an
  // existing one, FApp is empty and nothing happens.
  void TearDown() override { FApp.reset(); }

private:
  std::unique_ptr<QApplication> FApp;
};
// The initialiser registers the environment before main runs. GoogleTest takes ownership of the
// object, so it must not be deleted here.
const auto* const Application = ::testing::AddGlobalTestEnvironment(new TQtApplication);

TGraphicEditValues Ascending(TNeighbourStyle Style, std::vector<int> Values, int Hysteresis = 0) {
  TGraphicEditValues v;
  v.MaxValue = 255;
  v.Monotonic = true;
  v.NeighbourStyle = Style;
  v.Hysteresis = Hysteresis;
  v.Values = std::move(Values);
  return v;
}

// The Y of the control that gives the raw value Raw.
int YFor(const TGraphicEdit& Edit, int Raw) {
  // Searches from the top row down and relies on raw values falling as y grows. The first row at
  // or below Raw wins, so a coarse height can give a smaller raw value than asked.
  for (int y = 0; y <= Edit.height(); ++y)
    if (Edit.Values().RawOfY(y, Edit.height()) <= Raw) return y;
  return Edit.height();
}

int XFor(const TGraphicEdit& Edit, int Column) {
  const int legend = Edit.LegendWidth();
  return (Edit.Values().ColumnLeft(Column, Edit.width(), legend) + Edit.Values().ColumnRight(Column, Edit.width(), legend)) / 2;
}

}  // namespace

TEST(GraphicEditValues, ADraggedBarStopsAtOrPushesItsNeighbours) {
  struct TCase {
    TNeighbourStyle Style;
    bool Monotonic;
    std::vector<int> Start;
    int Column, Raw;
    std::vector<int> Result;
  };
  // In the bound cases a bar stops one short of its neighbour: 35 between 10 and 30 ends at 29. In
  // the drag cases it pushes the others, still one apart: 40 turns 20 and 30 into 41 and 42. Near
  // the end the pushed bars need room too, so 255 in column 0 of three ends at 253, leaving 254
  // and 255.
  const std::vector<TCase> cases = {
      {nbBound, true, {10, 20, 30}, 1, 25, {10, 25, 30}},
      {nbBound, true, {10, 20, 30}, 1, 35, {10, 29, 30}},
      {nbBound, true, {10, 20, 30}, 1, 5, {10, 11, 30}},
      {nbBound, true, {10, 20, 30}, 2, 300, {10, 20, 255}},
      {nbBound, false, {30, 20, 10}, 0, 5, {21, 20, 10}},
      {nbBound, false, {30, 20, 10}, 2, 25, {30, 20, 19}},
      {nbBound, true, {40}, 0, 300, {255}},  // a single column keeps only the ends
      {nbDrag, true, {10, 20, 30}, 0, 25, {25, 26, 30}},
      {nbDrag, true, {10, 20, 30}, 0, 40, {40, 41, 42}},
      {nbDrag, true, {10, 20, 30}, 2, 5, {3, 4, 5}},
      {nbDrag, false, {30, 20, 10}, 2, 25, {30, 26, 25}},
      {nbDrag, true, {250, 252, 254}, 0, 255, {253, 254, 255}},
      {nbNone, true, {10, 20, 30}, 0, 99, {99, 20, 30}},
  };
  for (const TCase& c : cases) {
    TGraphicEditValues v = Ascending(c.Style, c.Start);
    v.Monotonic = c.Monotonic;
    v.SetNewValue(c.Column, c.Raw);
    EXPECT_EQ(v.Values, c.Result) << c.Style << " column " << c.Column << " to " << c.Raw;
  }
  // The hysteresis keeps its distance from both ends.
  TGraphicEditValues h = Ascending(nbDrag, {10, 20, 30}, 5);
  // The request for 0 stops at 5, still below 20, so even nbDrag has no neighbour to push.
  h.SetNewValue(0, 0);
  EXPECT_EQ(h.Values, (std::vector<int>{5, 20, 30}));
}

TEST(GraphicEditValues, ShownValuesCountAndOrder) {
  TGraphicEditValues v;
  v.MaxValue = 255;
  v.MaxValueMultiplier = 0.5;
  EXPECT_EQ(v.ShownValue(255), 128);  // 127.5 to the even neighbour
  EXPECT_EQ(v.MaxValueAdjusted(), 128);
  v.MaxValueMultiplier = 1;
  v.MinValue = 10;
  v.MinValueOffset = 5;
  EXPECT_EQ(v.ShownValue(0), 15);
  EXPECT_EQ(v.MinValueAdjusted(), 15);

  TGraphicEditValues empty;
  empty.SetCount(3);
  EXPECT_EQ(empty.Values, (std::vector<int>{10, 10, 10}));
  // Writing past the end grows the list; the skipped columns 3 and 4 hold 0, not the 10 that
  // SetCount gave.
  empty.InternalSetData(5, 7);
  EXPECT_EQ(empty.Values, (std::vector<int>{10, 10, 10, 0, 0, 7}));
  EXPECT_EQ(empty.GetData(9), 0);
}

TEST(GraphicEdit, MonotonicTwiceRestoresTheOrder) {
  TGraphicEdit edit;
  for (int i = 0; i < 3; ++i) edit.SetData(i, 10 * (i + 1));
  // The same values change places here, whereas TLineGraph::SetMonotonic mirrors each y as 255 -
  // y.
  edit.SetMonotonic(true);
  EXPECT_EQ(edit.Values().Values, (std::vector<int>{30, 20, 10}));
  edit.SetMonotonic(false);
  EXPECT_EQ(edit.Values().Values, (std::vector<int>{10, 20, 30}));
}

TEST(GraphicEdit, TheMouseSelectsAndDragsABar) {
  TGraphicEdit edit;
  edit.resize(400, 255);
  edit.SetMaxValue(255);
  // Set while there are no values: with a list in place it would reverse them, as the previous
  // test shows.
  edit.SetMonotonic(true);
  edit.SetNeighbourStyle(nbBound);
  for (int i = 0; i < 3; ++i) edit.SetData(i, 100 * (i + 1) - 50);  // 50 150 250
  edit.show();
  int newCols = 0, colChanges = 0;
  edit.OnNewCol = [&](TGraphicEdit*) { ++newCols; };
  edit.OnColChange = [&](TGraphicEdit*) { ++colChanges; };

  // A click that moves 3 pixels selects but changes nothing.
  const int x = XFor(edit, 1);
  QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(x, 100));
  QTest::mouseMove(&edit, QPoint(x, 103));
  QTest::mouseMove(&edit, QPoint(x, 97));
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(x, 97));
  EXPECT_EQ(edit.GetColumn(), 1);
  EXPECT_EQ(newCols, 1);
  EXPECT_EQ(colChanges, 0);
  EXPECT_EQ(edit.GetData(1), 150);

  // A drag beyond the next bar stops below it.
  QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(x, 100));
  QTest::mouseMove(&edit, QPoint(x, YFor(edit, 240)));
  QTest::mouseMove(&edit, QPoint(x, YFor(edit, 240)));
  QTest::mouseRelease(&edit, Qt::LeftButton, {}, QPoint(x, YFor(edit, 240)));
  // 240 lies between the neighbours 50 and 250, so nbBound lets it through unchanged. The column
  // was already selected, so newCols stays at 1 while the change is counted once.
  EXPECT_EQ(edit.GetData(1), 240);
  EXPECT_EQ(newCols, 1);
  EXPECT_EQ(colChanges, 1);

  // Read-only: the mouse is ignored.
  edit.SetReadOnly(true);
  // Presses column 0, not the selected one, so that any reaction would show as a changed column.
  QTest::mousePress(&edit, Qt::LeftButton, {}, QPoint(XFor(edit, 0), 10));
  EXPECT_EQ(edit.GetColumn(), 1);
}

TEST(GraphicEdit, PaintsTheBarsTheSelectedBarAndTheLevel) {
  TGraphicEdit edit;
  edit.resize(300, 200);
  edit.SetMaxValue(200);
  edit.SetCount(2);
  edit.SetData(0, 100);
  edit.SetData(1, 50);
  edit.SetColumn(1);
  QImage image = edit.grab().toImage();
  const int legend = edit.LegendWidth();
  // The image is captured by reference, so after each new grab the same helper reads the new
  // picture. The 300 and 200 must match the resize above.
  auto colourAt = [&](int Column, int Raw) {
    const int x = (edit.Values().ColumnLeft(Column, 300, legend) + edit.Values().ColumnRight(Column, 300, legend)) / 2;
    return image.pixelColor(x, edit.Values().ColumnTop(Raw, 200));
  };
  EXPECT_EQ(colourAt(0, 90), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(colourAt(0, 110), QColor(0, 0, 255));        // above the bar: the background
  EXPECT_EQ(colourAt(1, 40), QColor(0, 0xFF, 0xFF));     // the selected bar
  EXPECT_EQ(image.pixelColor(legend / 2, 100), QColor(Qt::white));

  edit.SetShowLevel(true);
  edit.SetLevel(150);
  image = edit.grab().toImage();
  // Five pixels right of the last bar there is otherwise only background, so another colour must
  // come from the level line.
  const QColor line = image.pixelColor(edit.Values().ColumnRight(1, 300, legend) + 5, edit.Values().ColumnTop(150, 200));
  EXPECT_NE(line, QColor(0, 0, 255));  // the level line crosses the background

  edit.setEnabled(false);
  image = edit.grab().toImage();
  EXPECT_EQ(colourAt(0, 90), QColor(0x80, 0x80, 0x80));
}
