#pragma once

#include <stdexcept>
#include <string>

namespace assetc {

// Thrown by the compilers for an invalid source; the message says what is wrong and where inside
// the file. The driver prefixes it with the file's path.
class CompileError : public std::runtime_error {
public:
    explicit CompileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace assetc
