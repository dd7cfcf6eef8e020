// A line graph that can compute its curve from the Steinhart-Hart equation
// of a thermistor: x is the resistance in steps of XScaleFactor ohms, y the
// temperature in degrees Celsius times YScale.
#pragma once

#include <functional>
#include <vector>

#include "LineGph.h"

struct TSteinhartCoefficients {
  double A = 0, B = 0, C = 0;
  double XScaleFactor = 1;
  double YScale = 1;
  int Points = 2;
};
// The points of the curve, x spread evenly over 1..255; those whose y falls
// outside 0..255 are left out.
std::vector<TGraphPoint> SteinhartPoints(const TSteinhartCoefficients& Coefficients);

class TSteinhartLineGraph : public TLineGraph {
  Q_OBJECT
public:
  explicit TSteinhartLineGraph(QWidget* Parent = nullptr);

  // How the graph warns of a point count outside 2..127; the program routes
  // it to its message boxes, tests record it.
  static std::function<void(const QString& Text)>& Warning();

  double A = 0, B = 0, C = 0;
  int Points = 2;
  double YScale = 1;

  // Computes the points from the coefficients, or warns and keeps them.
  void Update();
};
