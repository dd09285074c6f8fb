/*
 * Stores the build record as JSON and reads it back in the same shape: a key, then a hash, outputs
 * and references per source. load replaces whatever the object held, and save writes the whole
 * map, so entries that should survive must be in memory by then. Both methods must agree on the
 * field names, since a missing one makes load discard everything.
 */
#include "tools/assetc/BuildManifest.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "tools/assetc/FileIo.h"

namespace assetc {

using nlohmann::json;

void BuildManifest::load(const std::filesystem::path& outDir) {
    m_key.clear();
    m_entries.clear();
    std::ifstream in(outDir / kFileName);
    if (!in) return;
    try {
        json doc = json::parse(in);
        m_key = doc.at("key").get<std::string>();
        for (auto& [source, value] : doc.at("sources").items()) {
            Entry entry;
            entry.hash = value.at("hash").get<std::string>();
            entry.outputs = value.at("outputs").get<std::vector<std::string>>();
            for (const json& ref : value.at("references"))
                entry.references.push_back(Reference::fromJson(ref));
            m_entries[source] = std::move(entry);
        }
    } catch (const json::exception&) {
        // A damaged manifest only costs a full rebuild.
        m_key.clear();
        // Sources parsed before the failure are dropped too, so a half-read file is not taken for
        // a partial record.
        m_entries.clear();
    }
}

void BuildManifest::save(const std::filesystem::path& outDir) const {
    json sources = json::object();
    for (const auto& [source, entry] : m_entries) {
        json refs = json::array();
        for (const Reference& ref : entry.references) refs.push_back(ref.toJson());
        sources[source] = {{"hash", entry.hash}, {"outputs", entry.outputs}, {"references", std::move(refs)}};
    }
    json doc = {{"key", m_key}, {"sources", std::move(sources)}};
    std::string text = doc.dump(1) + "\n";
    FileIo::writeFileAtomic(outDir / kFileName, Bytes(text.begin(), text.end()));
}

}  // namespace assetc
