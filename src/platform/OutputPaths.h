#pragma once
// Files a run writes at the player's word (--record, --log, --frame-stats, a script's dump and
// screenshot) must never be one of the game's own files in the data directory: a recording written
// over progress.db would throw the saved progress away.
#include <string>
#include <vector>

#include "platform/Options.h"
#include "platform/headless/HeadlessScript.h"

namespace vozi::platform {

// Why `path` may not be written as an output (empty when it may): it names one of the game's own
// files in `dataDir` by any spelling (a relative path, "..", a symbolic link, a hard link), or
// stands where one of them would be made. `isLog` lets the engine log be the data directory's own
// vozi.log.
std::string OwnFileProblem(const std::string& path, const std::string& dataDir, bool isLog = false);

// Opens `path` for writing from its start, without waiting: a named pipe, directory or device put
// there is not written (a pipe would hang the run until someone reads it). The descriptor, or -1
// with `why` set.
int OpenRegularForWriting(const std::string& path, std::string& why);

// The first output of the options and the script that OwnFileProblem refuses, as a message; empty
// when every output may be written. `dataDir` is the resolved data directory.
std::string CheckOutputs(const Options& options, const std::vector<ScriptCommand>& script,
                         const std::string& dataDir);

}  // namespace vozi::platform
