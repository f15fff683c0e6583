// What a program measured by the start and peer benchmarks reports of its own
// run, on standard output as "name value" lines: the moment of its first
// frame, then over a stretch of frames its frame rate and CPU time per frame,
// its peak memory and how many libraries it has mapped. The same code runs in
// the demo and in the programs it is held against.
#pragma once

namespace testsupport {

// Called right after each buffer swap. Does nothing unless BENCH_FRAMES is
// set: then the first call waits for the frame to be drawn and prints
// "first_frame" (seconds on the steady clock, which every process shares)
// and "fbconfig" (the GLX configuration of the current context); the
// BENCH_FRAMES frames after BENCH_WARMUP_FRAMES more are timed, and after
// them the figures are printed and the process ends with status 0.
void FrameSwapped();

} // namespace testsupport
