/*
 * Times our code against a reference in interleaved pairs and reports both medians plus the
 * median, low and high of the per-pair ratios. RunPairs collects TPairs from two timing callbacks.
 * TPairs::Ratios and RatioFigures derive the ratios, and PrintPairs or PrintRatio write them to
 * stdout. The two clocks and the argument reader serve the callers.
 */
#include "bench_pairs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace testsupport {

namespace {

struct TRatioFigures {
  double Median = 0, Low = 0, High = 0;
  std::size_t Count = 0;
};

TRatioFigures RatioFigures(const TPairs &Pairs) {
  const std::vector<double> ratios = Pairs.Ratios();
  TRatioFigures figures;
  // With no pairs, every figure stays zero and Count is 0.
  if (ratios.empty()) return figures;
  const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
  return {Median(ratios), *low, *high, ratios.size()};
}

} // namespace

std::vector<double> TPairs::Ratios() const {
  std::vector<double> ratios;
  // Only indices present in both lists count, and a non-positive reference gives ratio 0: Ours {2,
  // 3} against Reference {1, 2} gives {2, 1.5}.
  for (std::size_t i = 0; i < Ours.size() && i < Reference.size(); ++i)
    ratios.push_back(Reference[i] > 0 ? Ours[i] / Reference[i] : 0.0);
  return ratios;
}

TPairs RunPairs(int Pairs, const std::function<double()> &Ours,
                const std::function<double()> &Reference) {
  TPairs pairs;
  for (int i = 0; i < Pairs; ++i) {
    double ours = 0, reference = 0;
    // The order alternates, so neither side always runs first: even pairs run ours first, odd
    // pairs run the reference first.
    if (i % 2 == 0) {
      ours = Ours();
      reference = Reference();
    } else {
      reference = Reference();
      ours = Ours();
    }
    pairs.Ours.push_back(ours);
    pairs.Reference.push_back(reference);
  }
  return pairs;
}

void RunRotated(int Rounds, const std::vector<std::function<void()>> &Sides) {
  for (int round = 0; round < Rounds; ++round)
    for (std::size_t i = 0; i < Sides.size(); ++i)
      Sides[(i + static_cast<std::size_t>(round)) % Sides.size()]();
}

double Median(std::vector<double> Values) {
  if (Values.empty()) return 0.0;
  std::sort(Values.begin(), Values.end());
  const std::size_t middle = Values.size() / 2;
  // The argument is a copy, so sorting leaves the caller's values alone; {4, 1, 3, 2} sorts to 1 2
  // 3 4 and gives 2.5.
  return Values.size() % 2 == 1 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

void PrintPairs(const std::string &Label, const TPairs &Pairs, const char *Unit, double Scale) {
  const TRatioFigures r = RatioFigures(Pairs);
  // Scale converts the stored values for display, for example 1000 to show seconds as
  // milliseconds.
  std::printf("%s: ours %.4g %s, reference %.4g %s; ratio median %.3f (spread %.3f..%.3f, "
              "%zu pairs)\n",
              Label.c_str(), Median(Pairs.Ours) * Scale, Unit, Median(Pairs.Reference) * Scale,
              Unit, r.Median, r.Low, r.High, r.Count);
  // Flushing keeps each line in order when stdout is a pipe or a file.
  std::fflush(stdout);
}

void PrintRatio(const std::string &Label, const TPairs &Pairs) {
  const TRatioFigures r = RatioFigures(Pairs);
  std::printf("%s: median %.2f times the time (spread %.2f..%.2f, %zu pairs)\n", Label.c_str(),
              r.Median, r.Low, r.High, r.Count);
  std::fflush(stdout);
}

int PairsFromArgs(int Argc, char **Argv, int Default) {
  for (int i = 1; i + 1 < Argc; ++i)
    if (std::strcmp(Argv[i], "--pairs") == 0) return std::max(5, std::atoi(Argv[i + 1]));
  return Default;
}

double ProcessCpuSeconds() {
  timespec now{};
  // The CPU time of all threads of this process, not wall time.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double NowSeconds() {
  // A steady clock from an unspecified epoch, so only the difference between two calls means
  // anything.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace testsupport
