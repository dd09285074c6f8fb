#pragma once

#include <filesystem>
#include <iosfwd>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetc/FileIo.h"
#include "tools/assetc/Reference.h"

#ifndef ASSETC_DEFAULT_FONTS
#define ASSETC_DEFAULT_FONTS "/usr/share/fonts/truetype/dejavu"
#endif

namespace assetc {

class PictureCompiler;
struct Source;

// One build of the asset set: scans the sources, rebuilds those whose inputs changed (printing
// "[n/N] source" for each), removes outputs whose source is gone, saves the manifest, then checks
// every reference and contract against the whole output. Problems are printed as
// "assetc: error: FILE: reason" and counted; the build goes on past them so that one run shows all.
class AssetCompiler {
public:
    // Part of the manifest key: bump it whenever a compiler's output changes for the same source.
    static constexpr const char* kVersion = "assetc 3";

    struct Options {
        std::filesystem::path srcDir;
        std::filesystem::path outDir;
        std::filesystem::path fontsDir = ASSETC_DEFAULT_FONTS;
        std::vector<std::string> searchPaths;  // folders of the output the game also looks in
    };

    struct Report {
        std::vector<std::string> built;   // source keys ("layouts/demo/demo.json"), in build order
        std::vector<std::string> errors;  // the messages, without the "assetc: error: " prefix
        bool ok() const { return errors.empty(); }
    };

    AssetCompiler(Options options, std::ostream& progress, std::ostream& errors);
    ~AssetCompiler();

    Report run();

private:
    struct Built {
        std::vector<std::pair<std::string, Bytes>> outputs;
        std::vector<Reference> references;
    };

    Built build(const Source& source);
    std::string inputHash(const Source& source) const;
    std::string display(const std::filesystem::path& file) const;
    void error(const std::string& where, const std::string& message);

    Options m_options;
    std::ostream& m_progress;
    std::ostream& m_errors;
    std::unique_ptr<PictureCompiler> m_pictures;
    Report m_report;
};

}  // namespace assetc
