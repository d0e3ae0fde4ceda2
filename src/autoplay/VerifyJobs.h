#pragma once
// The level verifier on several cores: every seed of every case is one task, handed to worker
// processes as they come free. Each worker is a fork of the caller, so it plays in an engine of its
// own with nothing shared; results come back over a pipe and are added up seed by seed in order,
// so the lines are exactly those of a one-job run, and they are reported in the cases' order.
#include <functional>
#include <vector>

#include "autoplay/LevelVerify.h"

namespace vozi::autoplay {

// The number of cores the machine offers (at least 1): the default number of jobs.
int DefaultVerifyJobs();

// Plays `cases` over the seeds 1..seeds on at most `jobs` worker processes (in this process when
// jobs is 1, or where processes cannot be forked) and returns one line per case, in order.
// `onLine` hears each line as soon as it and every line before it are complete. With
// `stepDigest` every seed's physics step digest is kept in its line.
std::vector<autoplay::VerifyLine> VerifyAll(
    const std::vector<autoplay::VerifyCase>& cases, int seeds, int jobs,
    const std::function<void(const autoplay::VerifyLine&)>& onLine = {}, bool stepDigest = false);

}  // namespace vozi::autoplay
