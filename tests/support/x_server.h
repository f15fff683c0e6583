// A private X server for one test: Xvfb on a display number it picks itself,
// ready to take connections when the constructor returns, killed by the test
// or at the end.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class TXServer {
public:
  // NoReset false: the server resets whenever its last client leaves, as a
  // bare X server does. Extra arguments follow the usual ones.
  explicit TXServer(bool NoReset = true, const std::vector<std::string> &Extra = {});
  ~TXServer();
  TXServer(const TXServer &) = delete;
  TXServer &operator=(const TXServer &) = delete;

  bool Ok() const { return !Display_.empty(); }
  // ":N", empty when the server did not start.
  const std::string &Display() const { return Display_; }
  // Kills the server at once (SIGKILL), as a crash would, and reaps it.
  void Kill();

private:
  int Pid_ = -1;
  std::string Display_;
};

} // namespace testsupport
