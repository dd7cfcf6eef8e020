#pragma once
// Reads the fixture format described in README.md into an installation.
#include <string>

#include "SimState.h"

namespace marlosim {

// Throws std::runtime_error("fixture line N: ...") on a malformed line.
void ParseFixture(const std::string& text, Installation& inst);

}  // namespace marlosim
