#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace assetc {

enum class SourceKind {
    Font,
    PictureCopy,
    Picture,
    SoundCopy,
    Sound,
    Particle,
    BonesCopy,
    BonesAtlas,
    BonesSkeleton,
    Layout,
    Contract,
};

struct Source {
    std::string key;             // unique name in messages and the manifest: "layouts/demo/demo.json"
    std::filesystem::path file;  // where to read it
    SourceKind kind = SourceKind::Layout;
    std::string rel;  // path inside its kind's folder: "demo/demo.json"
};

// The sources of one build: every file under the kind folders of the source root (layouts/,
// pictures/, sounds/, particles/, bones/, contracts/) and the font files. Hidden files, editor
// backups ("~") and Markdown notes are skipped; anything else a kind folder cannot use is a problem.
class SourceTree {
public:
    struct Problem {
        std::filesystem::path file;
        std::string message;
    };

    static constexpr const char* kFonts[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"};

    // Sorted by kind (in the order of SourceKind) and then by key, so builds are reproducible and
    // pictures exist before the files that refer to them are checked.
    static std::vector<Source> scan(const std::filesystem::path& srcDir,
                                    const std::filesystem::path& fontsDir, std::vector<Problem>& problems);
};

}  // namespace assetc
