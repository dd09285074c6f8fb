#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/assetc/Reference.h"

namespace assetc {

// What the last build made, kept in the output folder: for every source, the hash of its inputs,
// the files it wrote and the references to check. A source is rebuilt when its hash changes, an
// output is missing, or the manifest was written under another key (compiler version, fonts).
class BuildManifest {
public:
    static constexpr const char* kFileName = ".assetc-manifest.json";

    struct Entry {
        std::string hash;
        std::vector<std::string> outputs;
        std::vector<Reference> references;
    };

    // A missing or unreadable manifest loads as empty.
    void load(const std::filesystem::path& outDir);
    // Throws CompileError when the file cannot be written.
    void save(const std::filesystem::path& outDir) const;

    const std::string& key() const { return m_key; }
    void setKey(std::string key) { m_key = std::move(key); }
    std::map<std::string, Entry>& entries() { return m_entries; }
    const std::map<std::string, Entry>& entries() const { return m_entries; }

private:
    std::string m_key;
    std::map<std::string, Entry> m_entries;
};

}  // namespace assetc
