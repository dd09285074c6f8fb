/*
 * Gives the compiler its file access, content hashing and path checks. Failures to read or write
 * surface as CompileError with the path in the message, so callers handle them like an invalid
 * source. Writing goes through a temporary file and a rename, so a reader does not see
 * half-written output. The hashes and the path check work on memory alone.
 */
#include "tools/assetc/FileIo.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "tools/assetc/CompileError.h"

namespace assetc {

namespace fs = std::filesystem;

Bytes FileIo::readFile(const fs::path& path) {
    // Opening at the end makes tellg give the size, so the buffer is allocated once before seeking
    // back.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw CompileError("cannot read " + path.string() + ": " + std::strerror(errno));
    std::streamoff size = in.tellg();
    Bytes bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (!bytes.empty())
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read sets the fail state and ends here, so a partly filled buffer is not returned.
    // An empty file skips the read and gives empty bytes.
    if (!in) throw CompileError("cannot read " + path.string());
    return bytes;
}

std::string FileIo::readText(const fs::path& path) {
    Bytes bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void FileIo::writeFileAtomic(const fs::path& path, const Bytes& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) throw CompileError("cannot create " + path.parent_path().string() + ": " + ec.message());
    // The temporary file sits beside its target, since a rename cannot cross file systems.
    fs::path temp = path;
    temp += ".assetc-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw CompileError("cannot write " + temp.string() + ": " + std::strerror(errno));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the test below also catches errors that appear only then,
        // before the old file is replaced.
        out.close();
        if (!out) throw CompileError("cannot write " + temp.string());
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        throw CompileError("cannot write " + path.string() + ": " + ec.message());
    }
}

// Passing one result as the next seed chains inputs: hashing "b" seeded with the hash of "a"
// equals hashing "ab" in one go.
uint64_t FileIo::hash(const Bytes& bytes, uint64_t seed) {
    uint64_t h = seed;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

uint64_t FileIo::hash(std::string_view text, uint64_t seed) {
    uint64_t h = seed;
    for (char c : text) {
        // The cast avoids sign extension where char is signed, so text and Bytes with the same
        // content hash alike.
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    return h;
}

std::string FileIo::toHex(uint64_t value) {
    static const char* const kDigits = "0123456789abcdef";
    std::string out(16, '0');
    // Digits are filled from the right and keep leading zeros: 0x1f becomes fourteen zeros, then
    // "1f".
    for (int i = 15; i >= 0; --i) {
        out[static_cast<size_t>(i)] = kDigits[value & 0xf];
        value >>= 4;
    }
    return out;
}

std::string FileIo::hashHex(const Bytes& bytes, uint64_t seed) { return toHex(hash(bytes, seed)); }

bool FileIo::isCleanRelative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash yield one last empty segment: for "a/", start reaches 2, the
    // size, and the path is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace assetc
