#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetc/FileIo.h"
#include "tools/assetc/Reference.h"

namespace assetc {

struct CompiledLayout {       // NOLINT(bugprone-exception-escape): json's destructor only asserts
    nlohmann::json document;  // the normalised document; the .csb file is its CBOR encoding
    std::vector<Reference> references;
};

// Validates a layout source and normalises it: every node gets every field of its type with
// defaults filled in, the spellings that a source may use (scaleX/scaleY, "#rrggbb", a single
// scale number) are reduced to one form, and timeline tracks are resolved to child-index chains.
// assets/README.md documents the schema.
class LayoutCompiler {
public:
    static constexpr int kFormatVersion = 1;
    static constexpr const char* kFormatName = "kivo-layout";
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

    // `layoutName` is the compiled file's asset path ("demo/demo.csb"); it prefixes messages about
    // missing pictures.
    explicit LayoutCompiler(std::string layoutName);

    // Throws CompileError for an invalid document.
    CompiledLayout compile(const nlohmann::json& source);

    static Bytes toCsb(const nlohmann::json& document);
    static nlohmann::json fromCsb(const Bytes& bytes);

private:
    nlohmann::json compileNode(const nlohmann::json& source, const std::string& path);
    nlohmann::json compileTimeline(const nlohmann::json& source, const nlohmann::json& root);
    nlohmann::json compileKeys(const nlohmann::json& keys, const std::string& property, int frames,
                               const std::string& where);
    std::string readAsset(const nlohmann::json& value, const std::string& label, const std::string& what,
                          const std::vector<std::string>& extensions);

    std::string m_layoutName;
    std::vector<Reference> m_references;
};

}  // namespace assetc
