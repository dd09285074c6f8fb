// A particle list (.plist).
#include <string>
#include <string_view>

#include "engine/scene/ParticleSystem.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::fuzz::quietLog();
    // The bytes go in as a view with an explicit size, so zero bytes are kept and no terminator is
    // needed.
    std::string error;
    (void)engine::ParticleSystem::parseConfig(std::string_view(reinterpret_cast<const char*>(data), size),
                                              &error);
    return 0;
}
