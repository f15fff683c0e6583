/*
 * Runs child programs for tests with their output captured and a time limit. StartProcess forks
 * and execs with stdout and stderr on pipes; WaitProcess drains both pipes until they close or the
 * deadline passes, then hands the same deadline to ReapProcess, which collects the child or kills
 * it. A TProcess goes through WaitProcess once, which closes its descriptors and resets it. Also
 * reads a process's CPU time and builds paths in the build and source trees.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstring>
#include <thread>

namespace testsupport {

TProcess StartProcess(const std::string &Program, const std::vector<std::string> &Args,
                      const std::map<std::string, std::string> &Environment,
                      const std::string &Directory) {
  int out[2], err[2];
  // O_CLOEXEC keeps the read ends out of the executed program; dup2 below gives the child its
  // copies without the flag.
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return {};
  // If fork fails, the -1 returned below makes ReapProcess skip waiting.
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child ends with the test, whatever way the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::dup2(out[1], STDOUT_FILENO);
    ::dup2(err[1], STDERR_FILENO);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    // Applied in the child only, after the fork, so the test's own environment is untouched.
    for (const auto &[name, value] : Environment) {
      if (value.empty())
        ::unsetenv(name.c_str());
      else
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Status 126 here and 127 for a failed exec set these failures apart from the program's usual
    // exits.
    if (!Directory.empty() && ::chdir(Directory.c_str()) != 0) ::_exit(126);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(Program.c_str()));
    for (const std::string &arg : Args)
      argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(Program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  // The parent's write ends are closed above so that reads see end of file once the child's copies
  // close.
  return {pid, out[0], err[0]};
}

TProcessResult ReapProcess(int Pid, std::chrono::steady_clock::time_point Deadline) {
  TProcessResult result;
  if (Pid <= 0) return result; // never started: waitpid would take any child
  int status = 0;
  while (true) {
    // Polled every 5 ms with WNOHANG so the deadline can be checked; a negative result returns
    // ExitStatus -1 without TimedOut.
    const pid_t done = ::waitpid(Pid, &status, WNOHANG);
    if (done == Pid) break;
    if (done < 0) return result;
    if (std::chrono::steady_clock::now() >= Deadline) {
      // Killed, then waited for without WNOHANG so no zombie is left.
      result.TimedOut = true;
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, &status, 0);
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  result.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

TProcessResult WaitProcess(TProcess &Process, std::chrono::milliseconds Limit) {
  std::string output[2];
  const auto deadline = std::chrono::steady_clock::now() + Limit;
  pollfd fds[2] = {{Process.StdoutFd, POLLIN, 0}, {Process.StderrFd, POLLIN, 0}};
  int open = 2;
  // Loops until both pipes reach end of file or the deadline passes; with Limit 0 it reads nothing
  // and ReapProcess kills a child still running.
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      // A read of 0 (end of file) or an error closes that pipe, and poll skips it from then on
      // since its fd is -1.
      if (n > 0) {
        output[i].append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd &fd : fds)
    if (fd.fd >= 0) ::close(fd.fd);
  // Its output has ended (or the time is up): collect it, killing it when late.
  TProcessResult result = ReapProcess(Process.Pid, deadline);
  result.Stdout = std::move(output[0]);
  result.Stderr = std::move(output[1]);
  Process = {};
  return result;
}

TProcessResult RunProcess(const std::string &Program, const std::vector<std::string> &Args,
                          const std::map<std::string, std::string> &Environment,
                          std::chrono::milliseconds Limit, const std::string &Directory) {
  TProcess process = StartProcess(Program, Args, Environment, Directory);
  return WaitProcess(process, Limit);
}

double ProcessCpuSeconds(int Pid) {
  clockid_t clock{};
  timespec used{};
  if (::clock_getcpuclockid(Pid, &clock) == 0 && ::clock_gettime(clock, &used) == 0)
    return static_cast<double>(used.tv_sec) + 1e-9 * static_cast<double>(used.tv_nsec);
  std::ifstream in("/proc/" + std::to_string(Pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  // The fields after the name, which ends at the last ')': state is the 3rd of
  // the line, utime and stime the 14th and 15th.
  const std::size_t end = stat.rfind(')');
  if (end == std::string::npos) return -1;
  std::istringstream fields(stat.substr(end + 1));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // For "42 (my prog) S 1 ..." the text after ')' starts with S as field 3, so the 12th token read
  // is utime and the 13th stime.
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  // Ticks to seconds: 250 ticks at 100 per second give 2.5.
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

std::string BuiltProgram(const std::string &RelativePath) {
  return std::string(AUDIO3D_BINARY_DIR) + "/" + RelativePath;
}

std::string SourcePath(const std::string &RelativePath) {
  return std::string(AUDIO3D_SOURCE_DIR) + "/" + RelativePath;
}

} // namespace testsupport
