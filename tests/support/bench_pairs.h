// Side-by-side measuring for the benchmarks: our code (A) and a reference (B)
// run alternately, each pair in the other order of the one before (A B, B A,
// A B, ...), so that a machine whose load changes during the run, or a side
// that warms the caches for the next, weighs on both sides alike. Each pair gives a ratio A / B
// (above 1: ours costs more); the median ratio and its spread are what the benchmarks print.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

constexpr int DEFAULT_PAIRS = 7;

// Costs of each side, one entry per pair (seconds, or any cost where less is better).
struct TPairs {
  std::vector<double> Ours, Reference;
  std::vector<double> Ratios() const;
};

// Runs Ours and Reference Pairs times, Ours first in the even pairs and
// Reference first in the odd ones.
TPairs RunPairs(int Pairs, const std::function<double()> &Ours,
                const std::function<double()> &Reference);
// Runs every side once per round, Rounds times, the order turned by one each
// round (A B C, B C A, C A B, ...).
void RunRotated(int Rounds, const std::vector<std::function<void()>> &Sides);
double Median(std::vector<double> Values);

// One line: both sides' medians (multiplied by Scale, in Unit), then the median
// ratio with its lowest and highest value over the pairs.
void PrintPairs(const std::string &Label, const TPairs &Pairs, const char *Unit,
                double Scale = 1.0);

// One line: the median ratio with its lowest and highest value, for pairs whose
// two sides are the same work at two sizes (the ratio is the growth).
void PrintRatio(const std::string &Label, const TPairs &Pairs);

// The pair count from "--pairs N" on the command line (at least 5), else Default.
int PairsFromArgs(int Argc, char **Argv, int Default = DEFAULT_PAIRS);

// CPU time of the whole process (every thread), in seconds.
double ProcessCpuSeconds();
// Seconds on the steady clock.
double NowSeconds();

} // namespace testsupport
