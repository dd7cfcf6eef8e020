// Cases that go wrong in every way a case can end its process, for the
// check of the batch runner (cmake/KelvoBatchRunnerCheck.cmake). Without
// KELVO_INJECT_FAULTS they all pass.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

namespace {

bool Injected() { return std::getenv("KELVO_INJECT_FAULTS") != nullptr; }

// A parameter whose printed form holds an unbalanced bracket: it stands in
// the test listing's "# GetParam()" tail.
struct TBracketed {
  std::string Text;
};
void PrintTo(const TBracketed& Value, std::ostream* Out) { *Out << Value.Text; }

class Bracketed : public ::testing::TestWithParam<TBracketed> {};
TEST_P(Bracketed, IsListed) { SUCCEED(); }
INSTANTIATE_TEST_SUITE_P(Faults, Bracketed, ::testing::Values(TBracketed{"[opened"}, TBracketed{"closed]"}));

// Listed after the bracketed ones.
class Later : public ::testing::TestWithParam<int> {};
TEST_P(Later, IsRun) { SUCCEED(); }
INSTANTIATE_TEST_SUITE_P(Faults, Later, ::testing::Values(1));

TEST(Faults, BeforeTheFaults) { SUCCEED(); }
TEST(Faults, AFailingCheck) { EXPECT_FALSE(Injected()); }
TEST(Faults, ACrash) {
  if (Injected()) std::abort();
}
TEST(Faults, AHang) {
  if (Injected()) std::this_thread::sleep_for(std::chrono::hours(1));
}
TEST(Faults, AnExitWithSuccess) {
  if (Injected()) std::exit(0);
}
TEST(Faults, AfterTheFaults) { SUCCEED(); }

}  // namespace
