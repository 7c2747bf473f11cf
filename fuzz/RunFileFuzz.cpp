// SPDX-License-Identifier: GPL-3.0-or-later
// The run-file reader on any bytes: a file it accepts is written again and read back to the same
// run, and every accepted value is one the replay can hand to the window.
#include "FuzzSupport.h"

#include "platform/InputRun.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Quiet();
    const std::string path = fuzz::WriteScratch(data, size, "_run.run");
    RunFile run;
    std::string error;
    if (!ReadRunFile(path, run, error)) {
        if (error.empty()) {
            std::abort(); // a refusal always says why
        }
        return 0;
    }
    RunFile again;
    if (!ParseRunFile(FormatRunFile(run), again, error) || again.levelFile != run.levelFile ||
        again.endFrame != run.endFrame || !(again.events == run.events)) {
        std::abort();
    }
    return 0;
}
