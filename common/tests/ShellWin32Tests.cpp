/*
 * Runs real child processes through TShellWin32 and checks how they start, are watched and end.
 * The first test follows one process from its start to a forced end, with files written by its
 * script as the evidence. The second lets short programs end by themselves and then covers failed
 * starts. Each test keeps one shell object throughout, so a step builds on the state the step
 * before it left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RegistryTestFolders.h"
#include "TShellWin32.h"

namespace {

using TShellWin32Test = TRegistryTestFolders;

// The condition is tested before the clock, so it is tried at least once even with a limit of
// zero.
bool WaitFor(const std::function<bool()>& Done, std::chrono::milliseconds Limit = std::chrono::seconds(10)) {
  const auto until = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::string ReadFile(const std::string& Name) {
  std::ifstream in(Name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(TShellWin32Test, StartsWithArgumentsInItsFolderAndEndsOnRequest) {
  const std::string dir = TempPath("server");
  std::filesystem::create_directories(dir);
  const std::string script = TempPath("server.sh");
  {
    // The inner block closes the stream, so the script is complete on disk and no longer open for
    // writing when it is executed.
    std::ofstream out(script);
    // Renaming args.tmp makes args.txt appear only when complete, and cwd.txt is written before
    // it, so waiting for args.txt covers both. The exec keeps the process id for the sleep.
    out << "#!/bin/sh\npwd > cwd.txt\nfor a in \"$@\"; do echo \"$a\"; done > args.tmp\nmv args.tmp args.txt\n"
           "exec sleep 30\n";
  }
  ::chmod(script.c_str(), 0755);

  TShellWin32 shell;
  shell.FileName = script;
  shell.Params = "-jar \"my server.jar\" $(touch pwned) ;x";
  shell.StartDir = dir;
  shell.Hidden = true;
  EXPECT_EQ(shell.GetShowWindowValue(), 0);
  EXPECT_FALSE(shell.GetProcessActive());
  ASSERT_TRUE(shell.ExecuteProcess());
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(dir + "/args.txt"); }));

  EXPECT_EQ(ReadFile(dir + "/cwd.txt"), std::filesystem::canonical(dir).string() + "\n");
  EXPECT_EQ(ReadFile(dir + "/args.txt"), "-jar\nmy server.jar\n$(touch\npwned)\n;x\n");
  EXPECT_FALSE(std::filesystem::exists(dir + "/pwned")) << "no shell interprets the parameters";
  EXPECT_TRUE(shell.GetProcessActive());

  const pid_t pid = shell.GetProcessId();
  shell.SetProcessActive(true);
  EXPECT_EQ(shell.GetProcessId(), pid) << "a held process is not started twice";

  shell.SetProcessActive(false);
  EXPECT_FALSE(shell.GetProcessActive());
  EXPECT_EQ(shell.GetProcessId(), 0);
  // Signal 0 only probes. An ended child that was not yet waited for would still be found, so this
  // also shows it was reaped.
  EXPECT_NE(::kill(pid, 0), 0) << "the process is gone";
}

TEST_F(TShellWin32Test, WaitingAndEndingByItself) {
  TShellWin32 shell;
  shell.FileName = "true";
  shell.Wait = true;
  ASSERT_TRUE(shell.ExecuteProcess());
  EXPECT_FALSE(shell.GetProcessActive());
  EXPECT_EQ(shell.GetProcessId(), 0);

  shell.Wait = false;
  ASSERT_TRUE(shell.ExecuteProcess());
  EXPECT_TRUE(WaitFor([&] { return !shell.GetProcessActive(); }));
  // Ending a process that already ended signals nothing.
  shell.SetProcessActive(false);
  EXPECT_EQ(shell.GetProcessId(), 0);

  shell.FileName = TempPath("no-such-program");
  EXPECT_THROW(shell.ExecuteProcess(), EOSError);
  shell.FileName = "true";
  shell.StartDir = TempPath("no-such-folder");
  EXPECT_THROW(shell.ExecuteProcess(), EOSError);
}
