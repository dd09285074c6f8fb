/*
 * Turns a layout source into its normalised document plus the assets it names. compile() hands the
 * engine's reader a callback to readAsset(), which checks a path and collects it in m_references.
 */
#include "tools/assetc/LayoutCompiler.h"

#include <algorithm>

#include "engine/format/JsonFields.h"
#include "engine/format/LayoutDocument.h"
#include "tools/assetc/CompileError.h"

namespace assetc {

using nlohmann::json;

LayoutCompiler::LayoutCompiler(std::string layoutName) : m_layoutName(std::move(layoutName)) {}

CompiledLayout LayoutCompiler::compile(const json& source) {
    // Drops what an earlier compile() left, so one object can compile several sources.
    m_references.clear();
    engine::FormatChecks checks;
    checks.rejectUnknownFields = true;
    checks.asset = [this](engine::AssetKind kind, const std::string& path, const std::string& label) {
        readAsset(kind, path, label);
    };
    CompiledLayout out;
    out.document = engine::LayoutDocument::read(source, checks).toJson();
    // Copied after the read, since the callback fills the list during it.
    out.references = m_references;
    return out;
}

void LayoutCompiler::readAsset(engine::AssetKind kind, const std::string& path, const std::string& label) {
    // The picture rules apply to any kind that is neither a font nor a particle file.
    std::string what = "picture";
    std::vector<std::string> extensions = {".png", ".jpg"};
    if (kind == engine::AssetKind::Font) {
        what = "font";
        extensions = {".ttf"};
    } else if (kind == engine::AssetKind::ParticleFile) {
        what = "particle file";
        extensions = {".plist"};
    }
    bool extensionOk = std::any_of(extensions.begin(), extensions.end(), [&](const std::string& ext) {
        // The path must be longer than the extension, so a bare ".png" fails; case counts, so
        // "a.PNG" fails too.
        return path.size() > ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0;
    });
    if (!FileIo::isCleanRelative(path) || !extensionOk) {
        std::string exts;
        for (size_t i = 0; i < extensions.size(); ++i) exts += (i ? " or " : "") + extensions[i];
        throw CompileError(label + " must be an asset path ending in " + exts + ", not " +
                           engine::JsonFields::brief(json(path)));
    }
    Reference ref;
    ref.what = what;
    ref.path = path;
    ref.context = "layout " + m_layoutName;
    // An asset used repeatedly is listed once, at its first use.
    if (std::find(m_references.begin(), m_references.end(), ref) == m_references.end())
        m_references.push_back(ref);
}

Bytes LayoutCompiler::toCsb(const json& document) { return json::to_cbor(document); }

// Malformed CBOR throws the JSON library's own exception, not CompileError.
json LayoutCompiler::fromCsb(const Bytes& bytes) { return json::from_cbor(bytes); }

}  // namespace assetc
