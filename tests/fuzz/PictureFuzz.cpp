// Picture decoding: PNG and JPEG by their signatures, anything else refused.
#include "engine/resource/Image.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::fuzz::quietLog();
    (void)engine::Image::fromMemory(data, size, "fuzz.png");
    return 0;
}
