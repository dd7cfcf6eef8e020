/*
 * Turns the thermistor coefficients into graph points, warning instead when the count is out of
 * range; the old points are cleared only after that check.
 */
#include "ShGraph.h"

#include <QMessageBox>

#include <cmath>

#include "Laxis.h"

std::vector<TGraphPoint> SteinhartPoints(const TSteinhartCoefficients& K) {
  std::vector<TGraphPoint> out;
  if (K.Points < 2) return out;
  for (int i = 0; i < K.Points; ++i) {
    int x = i * 255 / (K.Points - 1);
    // The logarithm of 0 is not finite, so the first x moves to 1.
    if (x == 0) x = 1;
    const double l = std::log(x * K.XScaleFactor);
    const double celsius = 1 / (K.A + K.B * l + K.C * l * l * l) - 273.15;
    const double scaled = std::trunc(celsius * K.YScale);
    // Negated so that NaN, which fails both comparisons, is also dropped before the cast to int.
    if (!(scaled >= 0 && scaled <= 255)) continue;
    out.push_back({x, static_cast<int>(scaled)});
  }
  return out;
}

std::function<void(const QString&)>& TSteinhartLineGraph::Warning() {
  static std::function<void(const QString&)> warn = [](const QString& Text) {
    QMessageBox::warning(nullptr, QString(), Text, QMessageBox::Ok);
  };
  return warn;
}

TSteinhartLineGraph::TSteinhartLineGraph(QWidget* Parent) : TLineGraph(Parent) { FXScaleFactor = 1; }

void TSteinhartLineGraph::Update() {
  if (Points < 2 || Points > 127) {
    if (Warning()) Warning()("Number of points should be 2 to 127.");
    update();
    return;
  }
  FPoints.Points.clear();
  // A YScale of 0 would divide by zero; 2 gives 0.5.
  SetYScaleFactor(YScale == 0 ? 0 : 1 / YScale);
  for (const TGraphPoint& p : SteinhartPoints({A, B, C, FXScaleFactor, YScale, Points})) FPoints.SetData(p.first, p.second);
  if (XAxis()) XAxis()->Refresh();
  if (YAxis()) YAxis()->Refresh();
  update();
}
