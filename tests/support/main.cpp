// The test runner: GoogleTest with one listener that fails a test on an unexpected engine error
// line (see error_lines.h).
#include "core/product_name.h"
#include "engine/log.h"
#include "tests/support/error_lines.h"

#include <gtest/gtest.h>
#include <vector>

namespace testing_support {
namespace {

struct Allowance {
  std::vector<std::string> fragments;
  bool any = false;
} allowance;

bool Allowed(const std::string& line) {
  if (allowance.any) return true;
  for (const std::string& f : allowance.fragments)
    if (line.find(f) != std::string::npos) return true;
  return false;
}

// Runs before the result printer, so a failure it adds shows on the test's own line.
class ErrorLineCheck : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    allowance = {};
    engine::Debug::SetEcho(false);
    engine::Debug::Clear();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (::testing::Test::IsSkipped()) return;
    int unexpected = 0;
    std::string first;
    for (const engine::LogLine& line : engine::Debug::Lines())
      if (line.level == engine::LogLevel::Error && !Allowed(line.text))
        if (unexpected++ == 0) first = line.text;
    if (unexpected)
      ADD_FAILURE() << unexpected << " unexpected engine error line(s), the first: " << first
                    << "\n(a test that expects one names it: testing_support::AllowErrorLines)";
  }
};

} // namespace

void AllowErrorLines(std::initializer_list<std::string> fragments) {
  allowance.fragments.insert(allowance.fragments.end(), fragments);
}

void AllowAnyErrorLines() { allowance.any = true; }

} // namespace testing_support

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  NameProduct(); // tests that never boot still see the game's file and folder names
  auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
  auto* printer = listeners.Release(listeners.default_result_printer());
  listeners.Append(new testing_support::ErrorLineCheck);
  if (printer) listeners.Append(printer);
  return RUN_ALL_TESTS();
}
