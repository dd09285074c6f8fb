#pragma once

#include <string>

#include "engine/format/FormatError.h"

namespace kivo::test {

// The message of the FormatError (for the asset compiler: CompileError) that `run` throws, or
// "(no error)" when it throws none.
template <class Run>
std::string formatErrorText(Run&& run) {
    try {
        run();
    } catch (const engine::FormatError& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace kivo::test
