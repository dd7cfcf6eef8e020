// How long the main window goes without its events while an action runs,
// measured two ways:
// - wall clock: the longest gap between two ticks of a 10 ms timer, which a
//   loaded machine stretches by the time the main thread waits for a core;
// - the main thread's CPU: the longest stretch of its CPU time (its thread
//   CPU clock) between two passes of the event loop (the dispatcher waking
//   or about to sleep, or a tick of the timer), which the machine's load
//   leaves nearly alone: it is the work done in one step.
// Both include the action's own start and end.
#pragma once

#include <time.h>

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>

struct TLoopStall {
  double WallMs = 0;
  double CpuMs = 0;

  static TLoopStall Of(const std::function<void()>& Action) {
    using TClock = std::chrono::steady_clock;
    TLoopStall worst;
    auto lastTick = TClock::now();
    double lastCpu = ThreadCpuMs();
    auto pass = [&] {
      const double cpu = ThreadCpuMs();
      worst.CpuMs = std::max(worst.CpuMs, cpu - lastCpu);
      lastCpu = cpu;
    };
    auto tick = [&] {
      const auto now = TClock::now();
      worst.WallMs = std::max(worst.WallMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
      lastTick = now;
      pass();
    };
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, tick);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, pass);
    const auto blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, pass);
    timer.start();
    Action();
    tick();
    QObject::disconnect(awake);
    QObject::disconnect(blocking);
    return worst;
  }

  static double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }
};
