#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"

// Every fuzz target defines LLVMFuzzerTestOneInput; the same source is linked with libFuzzer by the
// fuzz preset and with a replay driver by the test build, which runs the kept reproducers.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace kivo::fuzz {

// Refused inputs log a line each; at many thousand inputs a second that would be all the target did.
inline void quietLog() {
    static const bool once = [] {
        engine::setLogLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)once;
}

}  // namespace kivo::fuzz
