// The line graph editors: their points and limits, the thermistor curve,
// the rulers' labels, and the mouse at computed points.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Laxis.h"
#include "LineGph.h"
#include "ShGraph.h"

namespace {

QPoint At(const TLineGraph& Graph, int X, int Y) { return {Graph.ScreenX(X), Graph.ScreenY(Y)}; }

}  // namespace

TEST(LineGraphPoints, PointsKeepTheirOrderAndTheirLimits) {
  TLineGraphPoints p;
  p.DoInit();
  EXPECT_EQ(p.AsString(), "1 255 127 127 255 1 ");
  EXPECT_FALSE(p.SetData(127, 3));  // an x already held
  EXPECT_EQ(p.AsString(), "1 255 127 127 255 1 ");
  EXPECT_FALSE(p.SetData(0, 9));    // x held to 1..255, and 1 is taken
  p.Points.clear();
  p.SetData(50, 10);
  p.SetData(20, 30);
  p.SetData(300, 5);
  EXPECT_EQ(p.AsString(), "20 30 50 10 255 5 ");

  // Monotonic: a point stays below its left neighbour and above its right one.
  EXPECT_EQ(p.Limited(1, 60, 200), TGraphPoint(60, 29));
  EXPECT_EQ(p.Limited(1, 10, 0), TGraphPoint(21, 6));
  p.Monotonic = false;
  EXPECT_EQ(p.Limited(1, 60, 200), TGraphPoint(60, 4));

  TLineGraphPoints mirrored;
  mirrored.Monotonic = false;
  mirrored.DoInit();
  EXPECT_EQ(mirrored.AsString(), "1 0 127 128 255 254 ");

  EXPECT_EQ(p.Nearest(5), 0);
  EXPECT_EQ(p.Nearest(35), 0);  // a tie goes left
  EXPECT_EQ(p.Nearest(36), 1);
  EXPECT_EQ(p.Nearest(255), 2);
  TLineGraphPoints single;
  single.SetData(100, 1);
  EXPECT_EQ(single.Nearest(150), -1);
}

TEST(SteinhartCurve, ThermistorPointsFromTheCoefficients) {
  TSteinhartCoefficients k{0.001446059, 0.0002683626, 1.643561E-7, 10, 1, 256};
  std::vector<TGraphPoint> all = SteinhartPoints(k);
  auto yAt = [&](int X) {
    for (const TGraphPoint& p : all)
      if (p.first == X) return p.second;
    return -1;
  };
  EXPECT_EQ(yAt(100), 24);
  EXPECT_EQ(yAt(255), 2);
  EXPECT_EQ(yAt(1), 210);
  k.Points = 2;
  EXPECT_EQ(SteinhartPoints(k), (std::vector<TGraphPoint>{{1, 210}, {255, 2}}));
}

TEST(SteinhartLineGraph, UpdateComputesOrWarns) {
  TSteinhartLineGraph graph;
  std::vector<QString> warnings;
  const auto previous = TSteinhartLineGraph::Warning();
  TSteinhartLineGraph::Warning() = [&](const QString& Text) { warnings.push_back(Text); };
  graph.A = 0.001446059;
  graph.B = 0.0002683626;
  graph.C = 1.643561E-7;
  graph.SetXScaleFactor(10);
  graph.Points = 2;
  graph.YScale = 2;
  graph.Update();
  EXPECT_EQ(graph.AsString(), "255 4 ");  // at x 1 the 421 is above 255: left out
  graph.YScale = 1;
  graph.Update();
  EXPECT_EQ(graph.AsString(), "1 210 255 2 ");
  EXPECT_EQ(graph.YScaleFactor(), 1);
  graph.Points = 128;
  graph.Update();
  TSteinhartLineGraph::Warning() = previous;
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Number of points should be 2 to 127.");
  EXPECT_EQ(graph.AsString(), "1 210 255 2 ");
}

TEST(LineEditAxis, TheRulersLabelTheirTicks) {
  EXPECT_EQ(YAxisLabels(0, 500), (QStringList{"50", "100", "150", "200", "250", "300", "350", "400", "450"}));
  EXPECT_EQ(XAxisLabels(0, 10), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  TLineGraph graph;
  TLineEditAxis y;
  graph.SetYAxis(&y);
  graph.SetMinY(0);
  graph.SetMaxY(500);
  EXPECT_EQ(y.AxisType(), atYAxis);
  EXPECT_EQ(y.MaxY(), 500);
  graph.SetYScaleFactor(3.7);
  EXPECT_EQ(y.Range(), 3);
}

TEST(LineGraph, ShiftClickAddsCtrlClickRemovesADragMoves) {
  TLineGraph graph;
  graph.resize(255, 255);
  graph.show();
  graph.Clear();
  graph.SetData(100, 200);
  graph.SetData(200, 100);

  QTest::mouseClick(&graph, Qt::LeftButton, Qt::ShiftModifier, At(graph, 150, 150));
  EXPECT_EQ(graph.Count(), 3);
  EXPECT_NE(graph.AsString().find("150 "), std::string::npos);
  // Ctrl-click removes the point nearest in x.
  QTest::mouseClick(&graph, Qt::LeftButton, Qt::ControlModifier, At(graph, 152, 10));
  EXPECT_EQ(graph.AsString(), "100 200 200 100 ");

  // A drag cannot lift a point to its left neighbour's height.
  QTest::mousePress(&graph, Qt::LeftButton, {}, At(graph, 200, 100));
  QTest::mouseMove(&graph, At(graph, 180, 250));
  EXPECT_TRUE(graph.ShowValue());
  QTest::mouseRelease(&graph, Qt::LeftButton, {}, At(graph, 180, 250));
  EXPECT_EQ(graph.AsString(), "100 200 180 199 ");

  // A full graph refuses another point with a beep.
  int beeps = 0;
  const auto previous = TLineGraph::Beep();
  TLineGraph::Beep() = [&] { ++beeps; };
  graph.SetMaxPoints(2);
  QTest::mouseClick(&graph, Qt::LeftButton, Qt::ShiftModifier, At(graph, 50, 250));
  TLineGraph::Beep() = previous;
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(graph.Count(), 2);

  // Ctrl-click with nothing selected removes nothing; left of the only point removes it.
  graph.Clear();
  graph.SetData(100, 50);
  QTest::mouseClick(&graph, Qt::LeftButton, Qt::ControlModifier, At(graph, 150, 50));
  EXPECT_EQ(graph.Count(), 1);
  QTest::mouseClick(&graph, Qt::LeftButton, Qt::ControlModifier, At(graph, 50, 50));
  EXPECT_EQ(graph.Count(), 0);
  const QImage image = graph.grab().toImage();
  EXPECT_EQ(image.pixelColor(5, 5), graph.BackGroundColor());
}
