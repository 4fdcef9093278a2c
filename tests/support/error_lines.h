// Every test fails on an engine error line it did not expect, as the scene smoke run does: the
// game's internal faults are error lines, so an unexpected one is a fault the test ran into.
// A test that expects error lines names them (a fragment of each line is enough):
//
//   testing_support::AllowErrorLines({"GetObj Error:", "cannot write"});
//
// The allowance lasts to the end of the current test.
#pragma once

#include <initializer_list>
#include <string>

namespace testing_support {

void AllowErrorLines(std::initializer_list<std::string> fragments);
/// For tests that provoke many different errors on purpose (fuzz-like tables).
void AllowAnyErrorLines();

} // namespace testing_support
