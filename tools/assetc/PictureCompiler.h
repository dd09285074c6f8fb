#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assetc/FileIo.h"
#include "tools/assetc/FontFaces.h"

namespace assetc {

struct PictureOutput {
    std::string path;  // relative to the output root
    Bytes png;
};

// Turns a picture recipe into PNG files: one, or one per number of a "series". Text is drawn with
// the font files of `fontsDir`. assets/README.md documents the recipe.
class PictureCompiler {
public:
    explicit PictureCompiler(std::filesystem::path fontsDir);

    // `defaultName` is the output path of a single picture whose recipe gives no "name".
    // Throws CompileError for an invalid recipe.
    std::vector<PictureOutput> compile(const nlohmann::json& recipe, const std::string& defaultName);

    // Width and height of a PNG, from its header; nothing if the bytes are not a PNG.
    static std::optional<std::pair<int, int>> pngSize(const Bytes& bytes);

private:
    // `context` prefixes messages ("" for a single picture, `picture "list/icon_3.png"` in a series).
    Bytes draw(const nlohmann::json& recipe, const std::string& context);

    FontFaces m_fonts;
};

}  // namespace assetc
