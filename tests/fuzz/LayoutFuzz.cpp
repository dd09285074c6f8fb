// A compiled layout (.csb): the document reader must refuse or accept any bytes without harm.
#include "engine/layout/LayoutDocument.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::fuzz::quietLog();
    (void)engine::LayoutDocument::parse(data, size, "fuzz.csb");
    return 0;
}
