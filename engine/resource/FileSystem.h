#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Finds resources by name. A name is looked up as given (absolute, or relative to the root), then
// under each search path in the order they were added. Search paths are relative to the root
// unless absolute.
class FileSystem {
public:
    explicit FileSystem(std::string root = {});

    const std::string& getRoot() const { return m_root; }
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    // The full path of an existing regular file for `name`, or an empty string.
    std::string fullPathForFilename(std::string_view name) const;
    bool isFileExist(std::string_view name) const { return !fullPathForFilename(name).empty(); }
    // The bytes of the resource, or nothing when it is missing or unreadable.
    std::optional<std::vector<uint8_t>> getData(std::string_view name) const;
    static std::optional<std::vector<uint8_t>> readFile(const std::string& fullPath);

    // A folder the game may write to (created on first set when missing). Ends with '/'.
    const std::string& getWritablePath() const { return m_writablePath; }
    bool setWritablePath(const std::string& path);

private:
    std::string m_root;
    std::vector<std::string> m_searchPaths;
    std::string m_writablePath;
};

}  // namespace engine
