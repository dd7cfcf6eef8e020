// What the machine itself adds to a thread's CPU clock. The window stall
// benchmarks read the main thread's CPU clock between two passes of the event
// loop; on a virtual machine whose host does not report the time it takes a
// virtual CPU away, and on a kernel that charges interrupt work to whichever
// thread is running, that clock also advances while the thread runs none of
// its own instructions. Here a thread does nothing but read its CPU clock and
// the wall clock, back to back: a jump of its CPU clock between two reads is
// time the machine charged to it. The longest such jump is the floor under
// the stall benchmarks' `cpu_stall_ms` on this machine, under the same load.
#include <benchmark/benchmark.h>
#include <time.h>

#include "RunRange.h"

namespace {

double Ms(clockid_t Clock) {
  timespec t{};
  ::clock_gettime(Clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Arg: how many seconds the thread reads its clocks.
void BM_ThreadClockJump(benchmark::State& State) {
  const double seconds = static_cast<double>(State.range(0));
  double longest = 0;
  double wallOfLongest = 0;
  long over1 = 0;
  long over10 = 0;
  long over20 = 0;
  for (auto _ : State) {
    const double start = Ms(CLOCK_MONOTONIC);
    double lastWall = start;
    double lastCpu = Ms(CLOCK_THREAD_CPUTIME_ID);
    // The wall clock is read on both sides of the CPU clock, so that the
    // wall time between the reads before and after two CPU readings
    // encloses the stretch between them.
    for (;;) {
      const double before = Ms(CLOCK_MONOTONIC);
      const double cpu = Ms(CLOCK_THREAD_CPUTIME_ID);
      const double after = Ms(CLOCK_MONOTONIC);
      const double jump = cpu - lastCpu;
      if (jump > 1) {
        ++over1;
        if (jump > 10) ++over10;
        if (jump > 20) ++over20;
        if (jump > longest) {
          longest = jump;
          wallOfLongest = after - lastWall;
        }
      }
      lastCpu = cpu;
      lastWall = before;
      if (after - start >= seconds * 1e3) break;
    }
    State.SetIterationTime((Ms(CLOCK_MONOTONIC) - start) / 1e3);
  }
  State.counters["longest_jump_ms"] = longest;
  State.counters["wall_of_longest_ms"] = wallOfLongest;
  State.counters["jumps_over_1ms"] = static_cast<double>(over1);
  State.counters["jumps_over_10ms"] = static_cast<double>(over10);
  State.counters["jumps_over_20ms"] = static_cast<double>(over20);
}

}  // namespace

BENCHMARK(BM_ThreadClockJump)
    ->Name("ThreadClockJump")
    ->Arg(60)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

BENCHMARK_MAIN();
