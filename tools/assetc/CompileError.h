#pragma once

#include "engine/format/FormatError.h"

namespace assetc {

// Thrown by the compilers for an invalid source; the message says what is wrong and where inside
// the file. The driver prefixes it with the file's path. It is the error of the format readers, so
// that what they refuse and what the compilers refuse reach the driver alike.
using CompileError = engine::FormatError;

}  // namespace assetc
