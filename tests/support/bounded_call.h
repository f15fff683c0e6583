// Running a call that might block in a child process, with a time limit, so that
// a call that never returns fails its test instead of hanging it.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

enum class TCallEnd { PASSED, FAILED, CRASHED, TIMED_OUT };

// Forks, runs Call in the child and waits up to Limit for the child to end (then kills
// it). PASSED when Call returned true, FAILED when false. The child shares the test's
// standard output and error, so what it prints shows with the test.
TCallEnd CallInChild(const std::function<bool()> &Call,
                     std::chrono::milliseconds Limit = std::chrono::seconds(10));
const char *CallEndName(TCallEnd End);

} // namespace testsupport
