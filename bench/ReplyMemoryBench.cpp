// How far a reply of about 10 MB makes our client's memory rise. The
// reference server answering it runs in a child process, so the process
// measured holds our client alone: the socket thread, the reply lines on
// their way to the command, the command's Results and the XML it joins.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSite.h"
#include "Commands/DatabaseCommands.h"
#include "ProcessMemory.h"
#include "QVA_MainThread.h"
#include "ChildReferenceServer.h"

namespace {

constexpr size_t ReplyBytes = 10 * 1000 * 1000;

// range(0): the length of each reply line; the reply is ReplyBytes of XML in
// "347" lines of that length.
void BM_LargeReplyMemory(benchmark::State& State) {
  const size_t lineLength = static_cast<size_t>(State.range(0));
  const size_t lines = ReplyBytes / lineLength;
  TChildReferenceServer server("127.0.4.216", [&] {
    std::vector<std::string> reply;
    reply.reserve(lines);
    for (size_t i = 0; i < lines; ++i) reply.push_back((i + 1 < lines ? "347-" : "347 ") + std::string(lineLength, 'x'));
    return std::map<std::string, std::vector<std::string>>{{"project use HOME", {"200 OK"}},
                                                           {"dbgetxml !1", std::move(reply)}};
  });
  auto comm = TBenchSite::ConnectCommunicator("127.0.4.216");
  long growth = 0;
  for (auto _ : State) {
    TmrcDBGetXML get(comm.get());
    get.Path = "!1";
    // Memory freed by an earlier pass goes back first, so it cannot hide
    // what this one takes.
    ::malloc_trim(0);
    ResetPeakRss();
    const long before = StatusKb("VmRSS:");
    if (get.CommandExecute() != TMarloCommand::ceCompleted || get.XML.size() != lines * lineLength) {
      State.SkipWithError("the reply did not arrive whole");
      break;
    }
    growth = std::max(growth, StatusKb("VmHWM:") - before);
  }
  comm.reset();
  TMainThread::Instance().ProcessMessages();
  State.counters["reply_MB"] = static_cast<double>(ReplyBytes) / 1e6;
  State.counters["peak_rss_growth_MB"] = static_cast<double>(growth) * 1024.0 / 1e6;
  State.counters["growth_per_reply_byte"] = static_cast<double>(growth) * 1024.0 / static_cast<double>(ReplyBytes);
}

}  // namespace

BENCHMARK(BM_LargeReplyMemory)
    ->Name("LargeReplyMemory")
    ->Arg(1000)
    ->Arg(ReplyBytes)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
