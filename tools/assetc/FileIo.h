#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace assetc {

using Bytes = std::vector<uint8_t>;

// Small file helpers shared by the compilers. Failures throw CompileError with the path and reason.
class FileIo {
public:
    static Bytes readFile(const std::filesystem::path& path);
    static std::string readText(const std::filesystem::path& path);
    // Writes through a temporary file and a rename, so a reader never sees half a file.
    static void writeFileAtomic(const std::filesystem::path& path, const Bytes& bytes);
    // 64-bit FNV-1a, as 16 lower-case hex digits; `seed` chains several inputs into one hash.
    static std::string hashHex(const Bytes& bytes, uint64_t seed = kHashSeed);
    static uint64_t hash(const Bytes& bytes, uint64_t seed = kHashSeed);
    static uint64_t hash(std::string_view text, uint64_t seed = kHashSeed);
    static std::string toHex(uint64_t value);

    // True when `path` is relative, non-empty, uses '/' and has no "", "." or ".." segments.
    static bool isCleanRelative(std::string_view path);

    static constexpr uint64_t kHashSeed = 14695981039346656037ull;
};

}  // namespace assetc
