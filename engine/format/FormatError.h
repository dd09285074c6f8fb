#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Thrown by the readers of the asset formats for a document they refuse; the message says what is
// wrong and where inside the document ("node \"bg/star\": \"opacity\" 300 must be 0..255"). Callers
// prefix the file's name.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
