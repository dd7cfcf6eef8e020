#include "QVA_TRenderer.h"

#include <chrono>
#include <cstdlib>

TRenderer::TRenderer() {
  // Pages may pick among variants at random; each renderer reseeds from the clock.
  std::srand(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
}
