// Running a program of ours as a child process, with a time limit.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct TProcessResult {
  int ExitStatus = -1; // -1 when killed by a signal or by the time limit
  bool TimedOut = false;
  std::string Stdout, Stderr;
};

struct TProcess {
  int Pid = -1;
  int StdoutFd = -1, StderrFd = -1;
};

// Starts Program with Args in Directory (empty: the current one), with the
// extra environment given (an empty value removes the variable).
TProcess StartProcess(const std::string &Program, const std::vector<std::string> &Args,
                      const std::map<std::string, std::string> &Environment = {},
                      const std::string &Directory = "");
// Waits up to Limit for it to end (then kills it), collecting its output.
TProcessResult WaitProcess(TProcess &Process, std::chrono::milliseconds Limit);
// Waits until Deadline for the child Pid to end, then kills it; collects it
// either way. Fills in ExitStatus and TimedOut.
TProcessResult ReapProcess(int Pid, std::chrono::steady_clock::time_point Deadline);
TProcessResult RunProcess(const std::string &Program, const std::vector<std::string> &Args,
                          const std::map<std::string, std::string> &Environment = {},
                          std::chrono::milliseconds Limit = std::chrono::seconds(30),
                          const std::string &Directory = "");

// CPU time (user and system, every thread) that the process Pid has used so
// far, in seconds: from its CPU-time clock (exact once it has stopped, a
// scheduler tick behind while it runs), else from /proc/Pid/stat (in clock
// ticks); -1 when neither can be read.
double ProcessCpuSeconds(int Pid);

// Paths of the built programs and of the source tree.
std::string BuiltProgram(const std::string &RelativePath); // e.g. "audio3d_demo/audio3d_demo"
std::string SourcePath(const std::string &RelativePath);

} // namespace testsupport
