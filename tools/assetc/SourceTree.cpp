/*
 * Walks the six kind folders under the source root and turns each usable file into a typed entry
 * with a stable key. A path goes first through the skip test, then through a per-folder suffix
 * table that yields either a kind or a message. Unusable files and listing failures are appended
 * to the caller's problem list while the scan carries on, so one run can report many of them.
 * Fonts come from their own folder and are looked up by fixed name. A final sort removes any
 * dependence on directory order.
 */
#include "tools/assetc/SourceTree.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace assetc {

namespace fs = std::filesystem;

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Tests each component of the path, so a file below a hidden folder is skipped too. The path must
// be relative to the kind folder, or a dot folder above the source root would hide everything.
bool skipped(const fs::path& rel) {
    for (const fs::path& part : rel) {
        std::string name = part.string();
        if (!name.empty() && name[0] == '.') return true;
    }
    std::string name = rel.filename().string();
    return endsWith(name, "~") || endsWith(name, ".md");
}

// The kind of a file inside `folder`; nothing, with `problem` saying why, when the folder cannot use it.
std::optional<SourceKind> classify(const std::string& folder, const std::string& rel, std::string& problem) {
    if (folder == "layouts") {
        if (endsWith(rel, ".json")) return SourceKind::Layout;
        problem = "a layout source must be a .json file";
    } else if (folder == "pictures") {
        if (endsWith(rel, ".json")) return SourceKind::Picture;
        if (endsWith(rel, ".png") || endsWith(rel, ".jpg")) return SourceKind::PictureCopy;
        problem = "a picture source must be a .json recipe or a .png or .jpg file";
    } else if (folder == "sounds") {
        if (endsWith(rel, ".json")) return SourceKind::Sound;
        if (endsWith(rel, ".mp3")) return SourceKind::SoundCopy;
        problem = "a sound source must be a .json recipe or an .mp3 file";
    } else if (folder == "particles") {
        if (endsWith(rel, ".plist")) return SourceKind::Particle;
        problem = "a particle source must be a .plist file";
    } else if (folder == "bones") {
        // The suffix decides the kind here, so hero_ske.json is a skeleton and hero_tex.json an
        // atlas, while a plain hero.json is rejected.
        if (endsWith(rel, "_ske.json")) return SourceKind::BonesSkeleton;
        if (endsWith(rel, "_tex.json")) return SourceKind::BonesAtlas;
        if (endsWith(rel, ".png")) return SourceKind::BonesCopy;
        problem = "a skeletal-animation source must be a _ske.json, _tex.json or .png file";
    } else if (folder == "contracts") {
        if (endsWith(rel, ".txt")) return SourceKind::Contract;
        problem = "a contract must be a .txt file";
    }
    return std::nullopt;
}

}  // namespace

std::vector<Source> SourceTree::scan(const fs::path& srcDir, const fs::path& fontsDir,
                                     std::vector<Problem>& problems) {
    std::vector<Source> sources;
    for (size_t i = 0; i < std::size(kFonts); ++i) {
        fs::path file = fontsDir / kFonts[i];
        std::error_code ec;
        if (fs::is_regular_file(file, ec)) {
            sources.push_back({std::string("fonts/") + kFonts[i], file, SourceKind::Font, kFonts[i]});
        } else if (i == 0) {  // the regular face is required, the bold one optional
            problems.push_back({file, "font not found (see --fonts)"});
        }
    }

    static const char* const kFolders[] = {"layouts",   "pictures", "sounds",
                                           "particles", "bones",    "contracts"};
    for (const char* folder : kFolders) {
        fs::path root = srcDir / folder;
        std::error_code ec;
        // An absent kind folder is not a problem; it just adds no sources.
        if (!fs::is_directory(root, ec)) continue;
        // A failed open or increment sets ec and ends the loop, which is why ec is checked again
        // afterwards. Entries found before the failure stay in the list.
        for (auto it =
                 fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            fs::path rel = it->path().lexically_relative(root);
            if (skipped(rel)) {
                // Must happen before the loop's increment, which would otherwise descend into the
                // skipped folder.
                if (it->is_directory()) it.disable_recursion_pending();
                continue;
            }
            if (!it->is_regular_file()) continue;
            // Forward slashes on every platform keep keys and sort order the same everywhere.
            std::string relText = rel.generic_string();
            std::string problem;
            std::optional<SourceKind> kind = classify(folder, relText, problem);
            if (!kind) {
                problems.push_back({it->path(), problem});
                continue;
            }
            sources.push_back({std::string(folder) + "/" + relText, it->path(), *kind, relText});
        }
        if (ec) problems.push_back({root, "cannot list the folder: " + ec.message()});
    }
    // Kinds compare by their position in the enum, so bones/a.png comes before bones/a_tex.json,
    // and that before bones/a_ske.json.
    std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.key < b.key;
    });
    return sources;
}

}  // namespace assetc
