// Starting the server on this machine: only 127.0.0.1 and "localhost" count
// as local, so these tests hold that address for themselves (resource lock).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Agent/ServerMarloAgent.h"
#include "MarloCommunicator.h"
#include "QVA_MainThread.h"
#include "QVA_RegistryWrites.h"
#include "QVA_TRegistry.h"
#include "QVA_TStringList.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

// Starts a server process on this machine, with the surroundings it depends on replaced by a
// temporary folder. SetUp points the registry at a server folder and puts a script named "java" on
// the PATH; AttemptServerStart ends up in that script, which notes how it was called and turns
// into the simulator. The tests then read those notes from started.txt. Environment, current
// folder and server agent belong to the whole process, so TearDown has to put them back or stop
// them before the next test.
class LocalServer : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThread::Instance().BindToCurrentThread();
    FRoot = TestTempDir("localserver");
    ::setenv("KELVO_REGISTRY_USER_DIR", (FRoot / "user").c_str(), 1);
    ::setenv("KELVO_REGISTRY_MACHINE_DIR", (FRoot / "machine").c_str(), 1);
    // The blank in the name shows whether the path survives the start in one piece.
    ServerDir = FRoot / "server folder";
    fs::create_directories(ServerDir);
    std::ofstream(ServerDir / "marlo.jar") << "stand-in";
    // A lock left behind has to be gone before the server starts; the script notes it if it is
    // not.
    std::ofstream(ServerDir / "marlo.lock") << "left by a crashed server";
    // Opened only after the two variables are set, so that the key is written below the test's own
    // folder.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(MarloRegistryKey, true));
    reg.WriteString("PathToMarlo", ServerDir.string());

    // The stand-in runtime records how it was started and runs the simulator.
    const fs::path bin = FRoot / "bin";
    fs::create_directories(bin);
    // Folder and arguments go to one line each. Because of exec the simulator replaces the shell,
    // so stopping the started process stops the simulator and not just a shell around it.
    WriteScript(bin / "java",
                "printf '%s\\n' \"$PWD\" \"$@\" > started.txt\n"
                "[ -e marlo.lock ] && echo lock-present >> started.txt\n"
                "exec '" MARLO_SIM_PROGRAM "' --address 127.0.0.1\n");
    // A decoy in the current folder, which a relative PATH entry would find.
    FDecoyDir = FRoot / "cwd";
    fs::create_directories(FDecoyDir);
    WriteScript(FDecoyDir / "java", "touch '" + (FRoot / "decoy-ran").string() + "'\n");
    FOldCwd = fs::current_path();
    fs::current_path(FDecoyDir);
    // getenv gives null for a variable that is not set, and a string cannot be built from that.
    FOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (".:" + bin.string() + ":" + FOldPath).c_str(), 1);
  }

  void TearDown() override {
    if (Comm) {
      if (Comm->ServerStartedHere) Comm->AttemptServerShutdown();
      // The condition is never true, so messages are processed for the full 100 ms while the
      // communicator they may concern still exists.
      TMainThread::Instance().ProcessMessagesUntil([] { return false; }, std::chrono::milliseconds(100));
      Comm.reset();
    }
    // Whatever the shutdown did, the started process does not outlive the test.
    ServerMarloAgent().StopServerShell();
    ::setenv("PATH", FOldPath.c_str(), 1);
    fs::current_path(FOldCwd);
    // Has to come while the variables still lead to the test's folders and before those are
    // deleted.
    FlushRegistryWrites();
    ::unsetenv("KELVO_REGISTRY_USER_DIR");
    ::unsetenv("KELVO_REGISTRY_MACHINE_DIR");
    // With an error code, a folder that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(FRoot, ec);
  }

  static void WriteScript(const fs::path& File, const std::string& Body) {
    // The temporary stream closes at the end of the statement, so the script is complete before it
    // is made executable.
    std::ofstream(File) << "#!/bin/sh\n" << Body;
    ::chmod(File.c_str(), 0755);
  }

  fs::path FRoot, ServerDir, FDecoyDir, FOldCwd;
  std::string FOldPath;
  std::unique_ptr<TMarloCommunicator> Comm;
};

TEST_F(LocalServer, NoServerRunningStartsTheConfiguredOneAndConnects) {
  Comm = TMarloCommunicator::Create("127.0.0.1");
  Comm->UseTLS = true;
  ASSERT_TRUE(Comm->AttemptServerStart()) << Comm->LastError;
  EXPECT_TRUE(Comm->ServerStartedHere);
  EXPECT_TRUE(Comm->GetConnected());
  EXPECT_TRUE(ServerMarloAgent().QueryServer());
  EXPECT_FALSE(fs::exists(ServerDir / "marlo.lock"));
  // The PATH begins with ".", so an ordinary search would have met the decoy first.
  EXPECT_FALSE(fs::exists(FRoot / "decoy-ran"));

  TStringList started;
  started.LoadFromFile((ServerDir / "started.txt").string());
  ASSERT_EQ(started.Count(), 3) << started.Text();  // no "lock-present" line
  EXPECT_EQ(fs::path(started[0]), ServerDir);
  EXPECT_EQ(started[1], "-jar");
  EXPECT_EQ(started[2], "marlo.jar");

  // Asked to shut down, the server ends.
  EXPECT_TRUE(Comm->AttemptServerShutdown());
  EXPECT_FALSE(Comm->ServerStartedHere);
  // The server ends some time after the request, so the test keeps processing messages for up to
  // five seconds.
  EXPECT_TRUE(TMainThread::Instance().ProcessMessagesUntil([] { return !ServerMarloAgent().QueryServer(); },
                                                           std::chrono::milliseconds(5000), std::chrono::milliseconds(5)));
}

TEST_F(LocalServer, RemoteHostIsNeverStartedHere) {
  Comm = TMarloCommunicator::Create("127.0.0.70");
  Comm->UseTLS = true;
  EXPECT_THROW(Comm->AttemptServerStart(), EMarloServerCannotStart);
  EXPECT_FALSE(Comm->ServerStartedHere);
  EXPECT_FALSE(fs::exists(ServerDir / "started.txt"));
  EXPECT_TRUE(fs::exists(ServerDir / "marlo.lock"));
}

// Upper and lower case do not matter, but the whole name must match: "localhost.local" is not
// local.
TEST(LocalHost, OnlyLocalhostAndLoopbackOneCount) {
  const std::pair<const char*, bool> cases[] = {{"localhost", true},        {"LOCALHOST", true},
                                                {"127.0.0.1", true},        {"127.0.0.2", false},
                                                {"localhost.local", false}, {"192.168.1.5", false}};
  for (const auto& [host, local] : cases) EXPECT_EQ(TMarloCommunicator::Create(host)->IsLocalHost(), local) << host;
}
