// Skeleton data of the bones runtime (the *_ske.json files).
#include "engine/bones/BonesFactory.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::fuzz::quietLog();
    engine::BonesFactory factory;
    (void)factory.parseSkeletonDataFromMemory(data, size, "fuzz");
    return 0;
}
