// Units of the size a real network holds, for the benchmarks that drive the
// program: each carries the parameter set its family writes, taken from the
// simulator's sample installation (tools/marlo-sim/fixtures/sample.fixture),
// where every unit of a known type holds what its family's agent writes.
#pragma once

#include <string>

namespace BenchUnits {

// The sample's catalogue and type parameter sets, as fixture lines; they
// come before the first project.
std::string CatalogueText();
// The applications, groups and levels the units' parameter sets refer to,
// as fixture lines following a network line.
std::string ApplicationsText();
// Count units at addresses First, First + 1 ..., their types taken in turn
// from a mix of key input, scene, sensor, wireless and output units; each
// carries its type's parameters and live values as the sample's unit of
// that type does.
std::string UnitsText(int First, int Count);
// The programming parameters of the unit at place Index (from 0) of what
// UnitsText gives, and their mean over its first Count units.
int Parameters(int Index);
double MeanParameters(int Count);

}  // namespace BenchUnits
