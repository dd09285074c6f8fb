// Recordings made with --record, read back for --replay.
#include <string>

#include "desktop/InputRecording.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::fuzz::quietLog();
    std::string error;
    (void)desktop::InputRecording::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.rec",
                                         &error);
    return 0;
}
