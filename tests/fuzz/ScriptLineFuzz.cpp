// Script lines: every line of the input is parsed as one command.
#include <string>
#include <string_view>

#include "desktop/ScriptCommand.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int lineNumber = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string error;
        (void)desktop::ScriptCommand::parse(std::string(text.substr(start, end - start)), ++lineNumber,
                                            &error);
        start = end + 1;
    }
    return 0;
}
