// How long the main window goes without its events while an action runs,
// measured two ways:
// - wall clock: the longest gap between two ticks of a 10 ms timer, which a
//   loaded machine stretches by the time the main thread waits for a core;
// - the main thread's CPU: the longest stretch of its CPU time (its thread
//   CPU clock) between two passes of the event loop (the dispatcher waking
//   or about to sleep, or a tick of the timer), which the machine's load
//   leaves nearly alone: it is the work done in one step.
// Both include the action's own start and end. Of the longest CPU stretch,
// the part the kernel ran for the thread (page faults, system calls) and the
// page faults taken are kept too: a stretch long for the kernel's reasons
// shows it there.
#pragma once

#include <sys/resource.h>
#include <time.h>

#include <QAbstractEventDispatcher>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>

struct TLoopStall {
  double WallMs = 0;
  double CpuMs = 0;
  // Of the longest CPU stretch: the kernel's part and the page faults.
  double CpuSysMs = 0;
  long CpuFaults = 0;

  static TLoopStall Of(const std::function<void()>& Action) {
    using TClock = std::chrono::steady_clock;
    TLoopStall worst;
    auto lastTick = TClock::now();
    double lastCpu = ThreadCpuMs();
    rusage lastUsage = ThreadUsage();
    auto pass = [&] {
      const double cpu = ThreadCpuMs();
      const rusage usage = ThreadUsage();
      if (cpu - lastCpu > worst.CpuMs) {
        worst.CpuMs = cpu - lastCpu;
        worst.CpuSysMs = Ms(usage.ru_stime) - Ms(lastUsage.ru_stime);
        worst.CpuFaults = (usage.ru_minflt - lastUsage.ru_minflt) + (usage.ru_majflt - lastUsage.ru_majflt);
      }
      lastCpu = cpu;
      lastUsage = usage;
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

  static rusage ThreadUsage() {
    rusage u{};
    ::getrusage(RUSAGE_THREAD, &u);
    return u;
  }
  static double Ms(const timeval& T) { return static_cast<double>(T.tv_sec) * 1e3 + static_cast<double>(T.tv_usec) * 1e-3; }

  static double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
  }
};
