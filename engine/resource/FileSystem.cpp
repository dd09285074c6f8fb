/*
 * Turns resource names into paths of existing regular files and reads such files whole. Each
 * lookup asks the disk again and remembers nothing, so files and search paths added later are
 * picked up by the next call. getData resolves the name first; readFile takes its path as given
 * and ignores root and search paths.
 */
#include "engine/resource/FileSystem.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {
bool isRegularFile(const fs::path& p) {
    // With an error code, a failed check counts as no such file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
}  // namespace

FileSystem::FileSystem(std::string root) : m_root(std::move(root)) {}

void FileSystem::addSearchPath(const std::string& path) { m_searchPaths.push_back(path); }

std::string FileSystem::fullPathForFilename(std::string_view name) const {
    if (name.empty()) return {};
    fs::path given(name);
    if (given.is_absolute()) return isRegularFile(given) ? given.string() : std::string{};
    fs::path base = m_root.empty() ? fs::path(".") : fs::path(m_root);
    // The first hit wins: with root "data" and search path "hd", "a.png" tries data/a.png, then
    // data/hd/a.png.
    if (isRegularFile(base / given)) return (base / given).string();
    for (const std::string& search : m_searchPaths) {
        fs::path dir(search);
        if (!dir.is_absolute()) dir = base / dir;
        if (isRegularFile(dir / given)) return (dir / given).string();
    }
    return {};
}

std::optional<std::vector<uint8_t>> FileSystem::getData(std::string_view name) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return std::nullopt;
    return readFile(full);
}

std::optional<std::vector<uint8_t>> FileSystem::readFile(const std::string& fullPath) {
    std::error_code ec;
    if (!fs::is_regular_file(fullPath, ec)) return std::nullopt;
    // Opening at the end makes tellg give the file's size; seekg then rewinds for the read.
    std::ifstream in(fullPath, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // One read of the whole file: a character at a time is slow in debug builds.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // An empty file gives an empty vector, not nullopt; a short read fails as a whole.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
    return bytes;
}

bool FileSystem::setWritablePath(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path, ec)) {
        logError("cannot use writable folder ", path, ": ", ec ? ec.message() : "not a folder");
        // A failed call also drops the folder set before.
        m_writablePath.clear();
        return false;
    }
    m_writablePath = path;
    if (m_writablePath.back() != '/') m_writablePath += '/';
    return true;
}

}  // namespace engine
