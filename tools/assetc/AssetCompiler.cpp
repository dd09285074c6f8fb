/*
 * Builds an output folder from a source folder, redoing only work whose input changed. run() scans
 * the sources, compares their hashes with the stored manifest, has build() produce the bytes of
 * each stale source and writes them. It then removes outputs nobody produces any more, saves the
 * manifest, and checks references and contracts against the resulting set of files. Problems go
 * through error() into the report and the run carries on, so one run can show many of them.
 */
#include "tools/assetc/AssetCompiler.h"

#include <map>
#include <ostream>

#include <nlohmann/json.hpp>

#include "tools/assetc/AssetIndex.h"
#include "tools/assetc/BonesValidator.h"
#include "tools/assetc/BuildManifest.h"
#include "tools/assetc/CompileError.h"
#include "tools/assetc/ContractChecker.h"
#include "tools/assetc/LayoutCompiler.h"
#include "tools/assetc/Mp3Encoder.h"
#include "tools/assetc/ParticleValidator.h"
#include "tools/assetc/PictureCompiler.h"
#include "tools/assetc/SoundSynth.h"
#include "tools/assetc/SourceTree.h"

namespace assetc {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Replaces everything from the last dot, so "list/a.json" with ".png" becomes "list/a.png".
// Without a dot the extension is appended.
std::string withExtension(const std::string& rel, const std::string& extension) {
    size_t dot = rel.rfind('.');
    return rel.substr(0, dot) + extension;
}

std::string folderOf(const std::string& rel) {
    size_t slash = rel.rfind('/');
    return slash == std::string::npos ? "" : rel.substr(0, slash);
}

// "a/girl_ske.json" <-> "a/girl_tex.json".
std::string bonesSibling(const std::string& rel, SourceKind kind) {
    // Both suffixes are nine characters long, so one length serves both directions:
    // "a/girl_tex.json" loses nine and leaves "a/girl". `rel` must end in one of them.
    std::string stem = rel.substr(0, rel.size() - std::string("_ske.json").size());
    return stem + (kind == SourceKind::BonesSkeleton ? "_tex.json" : "_ske.json");
}

json parseJson(const Bytes& bytes) {
    try {
        // The last two arguments make the parser throw on errors and skip comments, so recipes may
        // contain comments.
        return json::parse(bytes.begin(), bytes.end(), nullptr, true, true);
    } catch (const json::parse_error& e) {
        std::string message = e.what();
        if (size_t close = message.find("] "); close != std::string::npos)
            message = message.substr(close + 2);
        const std::string lead = "parse error at ";
        if (message.compare(0, lead.size(), lead) == 0) message = message.substr(lead.size());
        throw CompileError("invalid JSON: " + message);
    }
}

Bytes textBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Compares the content of a copied file with what its extension or kind promises, looking just at
// its beginning. Files that are neither .png, .jpg nor sounds pass unchecked, and the extension
// match is case-sensitive.
void checkCopy(const Source& source, const Bytes& bytes) {
    auto startsWith = [&](std::initializer_list<uint8_t> prefix) {
        return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
    };
    const std::string& rel = source.rel;
    if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".png") == 0 && !PictureCompiler::pngSize(bytes)) {
        throw CompileError("not a PNG file");
    }
    if (rel.size() > 4 && rel.compare(rel.size() - 4, 4, ".jpg") == 0 && !startsWith({0xff, 0xd8, 0xff})) {
        throw CompileError("not a JPEG file");
    }
    // An MP3 may open with an ID3 tag or directly with a frame, whose header starts with eleven
    // set bits.
    if (source.kind == SourceKind::SoundCopy && !startsWith({'I', 'D', '3'}) &&
        !(bytes.size() >= 2 && bytes[0] == 0xff && (bytes[1] & 0xe0) == 0xe0)) {
        throw CompileError("not an MP3 file");
    }
}

}  // namespace

// The pictures get their font folder from m_options, because `options` has already been moved from
// by then.
AssetCompiler::AssetCompiler(Options options, std::ostream& progress, std::ostream& errors)
    : m_options(std::move(options)),
      m_progress(progress),
      m_errors(errors),
      m_pictures(std::make_unique<PictureCompiler>(m_options.fontsDir)) {}

// Defined here because destroying the unique_ptr needs the complete PictureCompiler type.
AssetCompiler::~AssetCompiler() = default;

// Records the problem and returns, so a caller that cannot go on must skip or return by itself. An
// empty `where` leaves out the location prefix.
void AssetCompiler::error(const std::string& where, const std::string& message) {
    std::string text = where.empty() ? message : where + ": " + message;
    m_errors << "assetc: error: " << text << "\n" << std::flush;
    m_report.errors.push_back(text);
}

std::string AssetCompiler::display(const fs::path& file) const { return file.lexically_normal().string(); }

std::string AssetCompiler::inputHash(const Source& source) const {
    // A file that cannot be read raises a CompileError, which run() reports for that source.
    uint64_t h = FileIo::hash(FileIo::readFile(source.file));
    if (source.kind == SourceKind::BonesSkeleton || source.kind == SourceKind::BonesAtlas) {
        // Each half of a pair is checked against the other, so both hashes cover both files.
        fs::path sibling = m_options.srcDir / "bones" / bonesSibling(source.rel, source.kind);
        std::error_code ec;
        // The second hash continues from the first. A missing sibling feeds in a fixed text
        // instead, so the hash changes as soon as the sibling appears and the source is built
        // again.
        h = fs::exists(sibling, ec) ? FileIo::hash(FileIo::readFile(sibling), h)
                                    : FileIo::hash("no sibling", h);
    }
    return FileIo::toHex(h);
}

// Collects outputs and references in memory and writes nothing. run() does the writing after this
// returns, so a source that fails to compile has not replaced any of its files.
AssetCompiler::Built AssetCompiler::build(const Source& source) {
    Built built;
    const std::string& rel = source.rel;
    switch (source.kind) {
        case SourceKind::Font: {
            // Fonts are scanned from a folder of their own, so their relative path needs the
            // prefix to land in a subfolder of the output.
            built.outputs.emplace_back("fonts/" + rel, FileIo::readFile(source.file));
            break;
        }
        case SourceKind::PictureCopy:
        case SourceKind::SoundCopy:
        case SourceKind::BonesCopy: {
            Bytes bytes = FileIo::readFile(source.file);
            checkCopy(source, bytes);
            built.outputs.emplace_back(rel, std::move(bytes));
            break;
        }
        case SourceKind::Picture: {
            // One recipe may yield a whole series of pictures; the path derived from the recipe's
            // own name is what a single picture without a name gets.
            for (PictureOutput& picture :
                 m_pictures->compile(parseJson(FileIo::readFile(source.file)), withExtension(rel, ".png"))) {
                built.outputs.emplace_back(picture.path, std::move(picture.png));
            }
            break;
        }
        case SourceKind::Sound: {
            SoundSynth::Sound sound = SoundSynth::render(parseJson(FileIo::readFile(source.file)));
            built.outputs.emplace_back(withExtension(rel, ".mp3"),
                                       Mp3Encoder::encode(sound.samples, sound.sampleRate, sound.bitrate));
            break;
        }
        case SourceKind::Particle: {
            Bytes bytes = FileIo::readFile(source.file);
            // Validation only reads: the original bytes are written out unchanged. The texture is
            // recorded as a reference, to be looked up from the particle file's folder once all
            // outputs are known.
            engine::ParticleConfig particle = ParticleValidator::validate(bytes);
            Reference texture;
            texture.what = "texture";
            texture.path = particle.textureFileName;
            texture.baseDir = folderOf(rel);
            built.references.push_back(texture);
            built.outputs.emplace_back(rel, std::move(bytes));
            break;
        }
        case SourceKind::BonesAtlas: {
            std::string skeleton = bonesSibling(rel, source.kind);
            std::error_code ec;
            if (!fs::exists(m_options.srcDir / "bones" / skeleton, ec)) {
                throw CompileError("no skeleton \"" + fs::path(skeleton).filename().string() +
                                   "\" beside this atlas");
            }
            BonesValidator::Atlas atlas =
                BonesValidator::validateAtlas(parseJson(FileIo::readFile(source.file)), rel);
            built.references.push_back(atlas.image);
            // dump() writes compact JSON from the parsed document, so comments and layout of the
            // source do not reach the output.
            built.outputs.emplace_back(rel, textBytes(atlas.document.dump()));
            break;
        }
        case SourceKind::BonesSkeleton: {
            std::string atlasRel = bonesSibling(rel, source.kind);
            fs::path atlasFile = m_options.srcDir / "bones" / atlasRel;
            std::string atlasName = fs::path(atlasRel).filename().string();
            std::error_code ec;
            if (!fs::exists(atlasFile, ec))
                throw CompileError("no atlas \"" + atlasName + "\" beside this skeleton");
            BonesValidator::Atlas atlas;
            try {
                atlas = BonesValidator::validateAtlas(parseJson(FileIo::readFile(atlasFile)), atlasRel);
            } catch (const CompileError& e) {
                // The atlas is validated here only because the skeleton depends on it. Its
                // detailed error belongs to the BonesAtlas case, so the skeleton reports just the
                // consequence.
                throw CompileError("its atlas " + atlasName + " is invalid");
            }
            json skeleton =
                BonesValidator::validateSkeleton(parseJson(FileIo::readFile(source.file)), atlas.document);
            built.outputs.emplace_back(rel, textBytes(skeleton.dump()));
            break;
        }
        case SourceKind::Layout: {
            std::string name = withExtension(rel, ".csb");
            // Besides the document, the layout returns the references it makes, which run() checks
            // after all sources are built.
            CompiledLayout layout = LayoutCompiler(name).compile(parseJson(FileIo::readFile(source.file)));
            built.references = std::move(layout.references);
            built.outputs.emplace_back(name, LayoutCompiler::toCsb(layout.document));
            break;
        }
        // Contracts produce no output; run() sets them aside before it gets to building.
        case SourceKind::Contract: break;
    }
    return built;
}

AssetCompiler::Report AssetCompiler::run() {
    m_report = {};
    const fs::path& out = m_options.outDir;
    std::error_code ec;
    // Returning before the manifest is loaded matters: with no sources found, all earlier outputs
    // would look abandoned and be deleted.
    if (!fs::is_directory(m_options.srcDir, ec)) {
        error(display(m_options.srcDir), "source folder not found");
        return m_report;
    }

    std::vector<SourceTree::Problem> problems;
    std::vector<Source> sources = SourceTree::scan(m_options.srcDir, m_options.fontsDir, problems);
    for (const SourceTree::Problem& problem : problems) error(display(problem.file), problem.message);

    BuildManifest manifest;
    manifest.load(out);
    // Settings that influence all outputs. When the version or the font folder differs from the
    // stored key, no source counts as fresh and everything is rebuilt.
    const std::string key =
        std::string(kVersion) + "|fonts=" + m_options.fontsDir.lexically_normal().string();
    const bool sameKey = manifest.key() == key;
    // A copy, since the manifest's own entries are replaced further down while the old ones are
    // still needed to find abandoned outputs.
    const std::map<std::string, BuildManifest::Entry> previous = manifest.entries();
    std::map<std::string, BuildManifest::Entry> current;
    // This map and the lists below point into `sources`, which therefore must not grow or be
    // reordered from here on.
    std::map<std::string, const Source*> byKey;

    std::vector<std::pair<const Source*, std::string>> dirty;
    std::vector<const Source*> contracts;
    for (const Source& source : sources) {
        byKey[source.key] = &source;
        if (source.kind == SourceKind::Contract) {
            contracts.push_back(&source);
            continue;
        }
        std::string hash;
        try {
            hash = inputHash(source);
        } catch (const CompileError& e) {
            error(display(source.file), e.what());
            continue;
        }
        auto it = previous.find(source.key);
        // Fresh means the same key, the same input hash and all recorded outputs still on disk.
        // Deleting one output by hand is enough to have its source rebuilt.
        bool fresh = sameKey && it != previous.end() && it->second.hash == hash;
        for (size_t i = 0; fresh && it != previous.end() && i < it->second.outputs.size(); ++i) {
            fresh = fs::exists(out / it->second.outputs[i], ec);
        }
        if (fresh) {
            // Carries the old outputs and references over, so the later checks cover unchanged
            // sources as well.
            current[source.key] = it->second;
        } else {
            dirty.emplace_back(&source, hash);
        }
    }

    std::set<std::string> failedLayouts;
    for (size_t i = 0; i < dirty.size(); ++i) {
        const Source& source = *dirty[i].first;
        m_progress << "[" << i + 1 << "/" << dirty.size() << "] " << source.key << "\n" << std::flush;
        m_report.built.push_back(source.key);
        try {
            Built built = build(source);
            BuildManifest::Entry entry{dirty[i].second, {}, std::move(built.references)};
            for (auto& [path, bytes] : built.outputs) {
                // Outputs are written before the entry is recorded. If a write fails, the source
                // has no entry and is tried again on the next run.
                FileIo::writeFileAtomic(out / path, bytes);
                entry.outputs.push_back(path);
            }
            current[source.key] = std::move(entry);
        } catch (const std::exception& e) {
            // A failed source is missing from `current`, so its outputs from the previous run are
            // removed below and it stays dirty until it builds.
            error(display(source.file), e.what());
            if (source.kind == SourceKind::Layout) failedLayouts.insert(withExtension(source.rel, ".csb"));
        }
    }

    // Two sources writing one file: both leave the manifest, so that both are rebuilt once the clash is
    // fixed; the file itself stays until then.
    std::map<std::string, std::string> producers;
    std::set<std::string> clashing;
    for (const auto& [sourceKey, entry] : current) {
        for (const std::string& output : entry.outputs) {
            // Entries come in key order, so the first key becomes the producer and later ones are
            // reported against it. With a and b both writing x.png, the error appears at b and
            // names a.
            auto [it, inserted] = producers.emplace(output, sourceKey);
            if (inserted) continue;
            error(display(byKey.at(sourceKey)->file),
                  "writes \"" + output + "\", which " + it->second + " writes too");
            clashing.insert(sourceKey);
            clashing.insert(it->second);
        }
    }
    std::set<std::string> live;
    // Taken from `current` and not from `kept`, so a file that two sources fight over still counts
    // as live.
    for (const auto& [sourceKey, entry] : current) live.insert(entry.outputs.begin(), entry.outputs.end());
    std::map<std::string, BuildManifest::Entry> kept = current;
    for (const std::string& sourceKey : clashing) kept.erase(sourceKey);
    for (const auto& [sourceKey, entry] : previous) {
        for (const std::string& output : entry.outputs) {
            // These paths come from the manifest on disk, so one that is not a clean relative path
            // is left alone rather than deleted. A failed removal is ignored.
            if (!live.count(output) && FileIo::isCleanRelative(output)) fs::remove(out / output, ec);
        }
    }
    manifest.setKey(key);
    manifest.entries() = kept;
    try {
        manifest.save(out);
    } catch (const CompileError& e) {
        // Without a saved manifest the next run may rebuild more than it has to; the checks below
        // do not depend on it.
        error(display(out), e.what());
    }

    AssetIndex index(m_options.searchPaths);
    for (const std::string& output : live) index.add(output);
    // Runs over unchanged sources too, because a reference can break when its target disappears
    // while the file that names it stays the same. Such errors therefore return on each run until
    // they are resolved.
    for (const auto& [sourceKey, entry] : current) {
        for (const Reference& ref : entry.references) {
            std::string where = display(byKey.at(sourceKey)->file);
            std::string prefix =
                (ref.context.empty() ? "" : ref.context + ": ") + ref.what + " \"" + ref.path + "\"";
            std::optional<std::string> found = index.resolve(ref.path, ref.baseDir, ref.useSearchPaths);
            if (!found) {
                error(where, prefix + " does not exist");
                continue;
            }
            // Both minimums at zero mean that the reference asks for existence alone, which spares
            // reading the file.
            if (ref.minWidth == 0 && ref.minHeight == 0) continue;
            std::optional<std::pair<int, int>> size =
                PictureCompiler::pngSize(FileIo::readFile(out / *found));
            if (!size) {
                error(where, prefix + " is not a PNG");
            } else if (size->first < ref.minWidth || size->second < ref.minHeight) {
                error(where, prefix + " is " + std::to_string(size->first) + "x" +
                                 std::to_string(size->second) + ", smaller than its regions need (" +
                                 std::to_string(ref.minWidth) + "x" + std::to_string(ref.minHeight) + ")");
            }
        }
    }

    // Comes last because it needs the complete index and the written outputs. The failed layouts
    // are passed along under their .csb names.
    ContractChecker checker(index, out, failedLayouts);
    for (const Source* contract : contracts) {
        std::string text;
        try {
            text = FileIo::readText(contract->file);
        } catch (const CompileError& e) {
            error(display(contract->file), e.what());
            continue;
        }
        // Contracts are not tracked in the manifest and are checked on each run, since any changed
        // output may break one.
        for (const ContractChecker::Failure& failure : checker.check(text)) {
            error(display(contract->file) + ":" + std::to_string(failure.line), failure.message);
        }
    }
    return m_report;
}

}  // namespace assetc
