/*
 * Walks a contract line by line, remembering the current layout, and collects failures instead of
 * stopping at the first. A "layout" line loads the document and sets the state that later node
 * lines depend on, while "pair" lines stand alone and leave that state untouched. Names are
 * resolved through the index and files are then read from the output folder, so both must already
 * reflect the finished build. Parsed layouts stay cached for the checker's lifetime, so a file
 * changed later is not read again.
 */
#include "tools/assetc/ContractChecker.h"

#include <sstream>

#include "tools/assetc/AssetIndex.h"
#include "tools/assetc/CompileError.h"
#include "tools/assetc/FileIo.h"
#include "engine/format/NodePath.h"
#include "tools/assetc/PictureCompiler.h"

namespace assetc {

namespace {

// Carriage returns are stripped because getline removes only the newline, and a CRLF file would
// otherwise leave one at the end of each path.
std::string trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

std::string sizeText(const std::pair<int, int>& size) {
    return std::to_string(size.first) + "x" + std::to_string(size.second);
}

}  // namespace

ContractChecker::ContractChecker(const AssetIndex& index, std::filesystem::path outDir,
                                 std::set<std::string> skipLayouts)
    : m_index(index), m_outDir(std::move(outDir)), m_skipLayouts(std::move(skipLayouts)) {}

std::vector<ContractChecker::Failure> ContractChecker::check(const std::string& text) {
    std::vector<Failure> failures;
    std::istringstream in(text);
    std::string layout;
    // Kept apart from the name: a layout that is skipped or fails to load keeps its name but is
    // not usable, so its node lines are passed over and one bad layout gives at most one failure.
    bool layoutUsable = false;
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        // Blank and comment lines count too, so the reported number matches the line in the file.
        ++number;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> parts = words(line);
        std::optional<std::string> problem;
        if (parts[0] == "layout") {
            if (parts.size() != 2) {
                problem = "\"layout\" takes one layout name";
                // Clearing the name keeps the following node paths from being checked against the
                // previous layout; each is reported as having no layout.
                layout.clear();
                layoutUsable = false;
            } else {
                layout = parts[1];
                bool skipped = false;
                // The skip set holds output paths while the contract gives a name, so each path
                // the name could mean is compared. With search path "ui", "a.csb" is skipped if
                // "a.csb" or "ui/a.csb" failed.
                for (const std::string& candidate : m_index.candidates(layout))
                    skipped |= m_skipLayouts.count(candidate) > 0;
                std::string why;
                layoutUsable = !skipped && layoutDocument(layout, why);
                if (!layoutUsable && !skipped) problem = "layout " + layout + ": " + why;
            }
        } else if (parts[0] == "pair") {
            problem = parts.size() == 3 ? checkPair(parts[1], parts[2]) : "\"pair\" takes two picture names";
        } else if (layout.empty()) {
            problem = "node path before any \"layout\" line";
        } else if (layoutUsable) {
            // The whole trimmed line is passed, not its first word, because a path may have a
            // space before its tag.
            problem = checkNode(layout, line);
        }
        if (problem) failures.push_back({number, *problem});
    }
    return failures;
}

// Only successful loads are cached; a failure is worked out again on the next call. The returned
// pointer stays valid as more layouts are added, since std::map does not move its elements.
const engine::LayoutDocument* ContractChecker::layoutDocument(const std::string& name, std::string& problem) {
    if (auto it = m_layouts.find(name); it != m_layouts.end()) return &it->second;
    std::optional<std::string> path = m_index.resolve(name);
    if (!path) {
        problem = "does not exist";
        return nullptr;
    }
    Bytes bytes;
    try {
        bytes = FileIo::readFile(m_outDir / *path);
    } catch (const CompileError& e) {
        problem = std::string("cannot be read: ") + e.what();
        return nullptr;
    }
    std::string error;
    std::optional<engine::LayoutDocument> doc =
        engine::LayoutDocument::parse(bytes.data(), bytes.size(), &error);
    if (!doc) {
        problem = "cannot be read: " + error;
        return nullptr;
    }
    return &(m_layouts[name] = std::move(*doc));
}

std::optional<std::string> ContractChecker::checkNode(const std::string& layout, const std::string& line) {
    // "a/b [2]" and "a/b[2]" mean the same.
    std::string text = line;
    // Only the gap before the last bracket is removed. For "a/b [2]", open is 4 and cut stops at
    // 3, so one character is erased and "a/b[2]" remains.
    if (size_t open = text.rfind('['); open != std::string::npos) {
        size_t cut = open;
        while (cut > 0 && (text[cut - 1] == ' ' || text[cut - 1] == '\t')) --cut;
        text.erase(cut, open - cut);
    }
    std::string error;
    std::optional<engine::NodePath> path = engine::NodePath::parse(text, &error);
    if (!path) return "layout " + layout + ": " + error;
    std::string unused;
    // This cannot be null: check() calls here only after the same layout has loaded, so the lookup
    // hits the cache.
    const engine::LayoutDocument* doc = layoutDocument(layout, unused);
    if (doc->find(*path)) return std::nullopt;
    std::string message = "layout " + layout + ": missing node \"" + path->toString(false) + "\"";
    if (path->segments().back().tag) message += " (tag " + std::to_string(*path->segments().back().tag) + ")";
    return message;
}

std::optional<std::pair<int, int>> ContractChecker::pictureSize(const std::string& name,
                                                                std::string& problem) {
    std::optional<std::string> path = m_index.resolve(name);
    if (!path) {
        problem = "picture \"" + name + "\" does not exist";
        return std::nullopt;
    }
    std::optional<std::pair<int, int>> size;
    try {
        size = PictureCompiler::pngSize(FileIo::readFile(m_outDir / *path));
    } catch (const CompileError& e) {
        problem = e.what();
        return std::nullopt;
    }
    // An empty size without an exception means the file was read but its bytes are not a PNG.
    // Every empty return therefore leaves a reason in problem, which checkPair relies on.
    if (!size) problem = "picture \"" + name + "\" is not a PNG";
    return size;
}

std::optional<std::string> ContractChecker::checkPair(const std::string& a, const std::string& b) {
    std::string prefix = "pair " + a + " " + b + ": ";
    std::string problem;
    std::optional<std::pair<int, int>> sizeA = pictureSize(a, problem);
    // The first picture that fails ends the check, so a pair with two missing pictures reports
    // only the first.
    if (!sizeA) return prefix + problem;
    std::optional<std::pair<int, int>> sizeB = pictureSize(b, problem);
    if (!sizeB) return prefix + problem;
    if (*sizeA != *sizeB)
        return prefix + "sizes differ (" + sizeText(*sizeA) + " vs " + sizeText(*sizeB) + ")";
    return std::nullopt;
}

}  // namespace assetc
