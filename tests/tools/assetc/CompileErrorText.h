#pragma once

#include <string>

#include "tools/assetc/CompileError.h"

namespace assetc {

// The message of the CompileError that `run` throws, or "(no error)" when it throws none.
template <class Run>
std::string compileErrorText(Run&& run) {
    try {
        run();
    } catch (const CompileError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace assetc
