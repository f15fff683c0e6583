// A variable (a switch, a callback, an entry point) set to a test's value for
// as long as the guard lives, and put back to what it held when the guard
// goes, however the test ends.
#pragma once

#include <utility>

namespace testsupport {

template <typename T> class TSwapIn {
public:
  template <typename U>
  TSwapIn(T &Variable, U &&Value) : Variable_(Variable), Old_(std::move(Variable)) {
    Variable_ = std::forward<U>(Value);
  }
  ~TSwapIn() { Variable_ = std::move(Old_); }
  // What the variable held before, and holds again when the guard goes.
  const T &Old() const { return Old_; }
  TSwapIn(const TSwapIn &) = delete;
  TSwapIn &operator=(const TSwapIn &) = delete;

private:
  T &Variable_;
  T Old_;
};

template <typename T, typename U> TSwapIn(T &, U &&) -> TSwapIn<T>;

} // namespace testsupport
