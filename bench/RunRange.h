// The least and the most of a benchmark's repetitions, reported beside the
// median as the "_min" and "_max" rows (ComputeStatistics("min", Least)).
#pragma once

#include <algorithm>
#include <vector>

inline double Least(const std::vector<double>& V) { return V.empty() ? 0 : *std::min_element(V.begin(), V.end()); }
inline double Most(const std::vector<double>& V) { return V.empty() ? 0 : *std::max_element(V.begin(), V.end()); }
