#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/format/FormatChecks.h"
#include "tools/assetc/FileIo.h"
#include "tools/assetc/Reference.h"

namespace assetc {

struct CompiledLayout {       // NOLINT(bugprone-exception-escape): json's destructor only asserts
    nlohmann::json document;  // the normalised document; the .csb file is its CBOR encoding
    std::vector<Reference> references;
};

// Reads a layout source as the game reads layouts (LayoutDocument), more strictly: unknown fields
// are errors and every picture, font and particle file must be a clean asset path of its kind,
// which becomes a reference to check against the output. The result is the normalised document
// that LayoutDocument writes. assets/README.md documents the schema.
class LayoutCompiler {
public:
    // `layoutName` is the compiled file's asset path ("demo/demo.csb"); it prefixes messages about
    // missing pictures.
    explicit LayoutCompiler(std::string layoutName);

    // Throws CompileError for an invalid document.
    CompiledLayout compile(const nlohmann::json& source);

    static Bytes toCsb(const nlohmann::json& document);
    static nlohmann::json fromCsb(const Bytes& bytes);

private:
    void readAsset(engine::AssetKind kind, const std::string& path, const std::string& label);

    std::string m_layoutName;
    std::vector<Reference> m_references;
};

}  // namespace assetc
