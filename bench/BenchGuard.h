// A benchmark that cannot run says why instead of ending the whole run.
#pragma once

#include <benchmark/benchmark.h>

#include <exception>

template <void (*Bench)(benchmark::State&)>
void Guarded(benchmark::State& State) {
  try {
    Bench(State);
  } catch (const std::exception& e) {
    State.SkipWithError(e.what());
  }
}
