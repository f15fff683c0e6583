#include "x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

TXServer::TXServer(bool NoReset, const std::vector<std::string> &Extra) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  Pid_ = ::fork();
  if (Pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL); // the server ends with the test, whatever way it ends
    ::close(fds[0]);
    // -displayfd: the server picks a free display number and writes it there
    // once it takes connections.
    std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                     "-screen",   "0",          "1024x768x24",
                                     "-nolisten", "tcp"};
    if (NoReset) args.push_back("-noreset");
    args.insert(args.end(), Extra.begin(), Extra.end());
    std::vector<char *> argv;
    for (std::string &arg : args)
      argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDERR_FILENO);
    ::execvp("Xvfb", argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  char c = 0;
  while (Pid_ > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n')
    number += c;
  ::close(fds[0]);
  if (!number.empty()) Display_ = ":" + number;
}

void TXServer::Kill() {
  if (Pid_ <= 0) return;
  ::kill(Pid_, SIGKILL);
  ::waitpid(Pid_, nullptr, 0);
  Pid_ = -1;
}

TXServer::~TXServer() {
  if (Pid_ <= 0) return;
  ::kill(Pid_, SIGTERM);
  ::waitpid(Pid_, nullptr, 0);
}

} // namespace testsupport
