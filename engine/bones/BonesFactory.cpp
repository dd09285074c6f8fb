/*
 * Loads skeleton and atlas documents into two stores keyed by the caller's name and builds
 * displays from them. Bytes go through JSON to typed data, and an entry is stored only once every
 * step has succeeded, so a failed parse leaves an earlier entry of that name in place. A skeleton
 * and its atlas are matched by being stored under the same name. Entries are shared and constant,
 * so displays already built keep their data when a name is replaced or the stores are cleared.
 */
#include "engine/bones/BonesFactory.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/bones/ArmatureDisplay.h"
#include "engine/format/SkeletonData.h"
#include "engine/bones/TextureAtlasData.h"
#include "engine/format/FormatError.h"
#include "engine/format/SkeletonDocument.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/TextureCache.h"

namespace engine {

using nlohmann::json;

namespace {

TextureAtlasData toAtlas(const AtlasData& data) {
    TextureAtlasData atlas;
    atlas.imagePath = data.imagePath;
    for (const AtlasRegion& r : data.regions) {
        atlas.regions.emplace(r.name, Rect(static_cast<float>(r.x), static_cast<float>(r.y),
                                           static_cast<float>(r.w), static_cast<float>(r.h)));
    }
    return atlas;
}

std::optional<std::vector<uint8_t>> readResource(const std::string& file) {
    App* app = App::current();
    // Without a current App there is no file system to ask; that case is logged as a file not
    // found as well.
    std::optional<std::vector<uint8_t>> bytes = app ? app->fileSystem().getData(file) : std::nullopt;
    if (!bytes) logError("bones ", file, ": file not found");
    return bytes;
}

std::string folderOf(const std::string& file) {
    // "bones/hero/atlas.json" gives "bones/hero"; a name without a slash gives an empty folder,
    // which storeAtlas() leaves out of the path.
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

template <class Data, class Reader>
std::optional<Data> parseData(const uint8_t* data, size_t size, const std::string& what, Reader reader) {
    // Both the JSON parse and the reader run inside the try, so a FormatError from either becomes
    // one log line and an empty result.
    try {
        return reader(SkeletonDocument::parseJson(data, size));
    } catch (const FormatError& e) {
        logError("bones ", what, ": ", e.what());
    }
    return std::nullopt;
}

bool storeSkeleton(std::map<std::string, std::shared_ptr<const SkeletonData>>& store, const uint8_t* data,
                   size_t size, const std::string& name, const std::string& what) {
    std::optional<SkeletonData> skeleton = parseData<SkeletonData>(
        data, size, what, [](const json& doc) { return SkeletonDocument::readSkeleton(doc); });
    if (!skeleton) return false;
    store[name] = std::make_shared<const SkeletonData>(std::move(*skeleton));
    return true;
}

bool storeAtlas(std::map<std::string, std::shared_ptr<const TextureAtlasData>>& store, const uint8_t* data,
                size_t size, const std::string& name, const std::string& baseDir, const std::string& what) {
    std::optional<TextureAtlasData> atlas = parseData<TextureAtlasData>(
        data, size, what, [](const json& doc) { return toAtlas(SkeletonDocument::readAtlas(doc)); });
    if (!atlas) return false;
    App* app = App::current();
    if (!app) {
        logError("bones ", what, ": no running app to load the picture");
        return false;
    }
    // Picture paths are taken relative to the atlas: folder "bones" and image "hero.png" load
    // "bones/hero.png".
    if (!baseDir.empty()) atlas->imagePath = baseDir + "/" + atlas->imagePath;
    // The texture cache reports a picture it cannot load.
    atlas->texture = app->textureCache().addImage(atlas->imagePath);
    // An atlas without its picture is not stored, so a later build under this name uses an earlier
    // atlas or none.
    if (!atlas->texture) return false;
    store[name] = std::make_shared<const TextureAtlasData>(std::move(*atlas));
    return true;
}

}  // namespace

BonesFactory::BonesFactory() = default;
BonesFactory::~BonesFactory() = default;

bool BonesFactory::parseSkeletonData(const std::string& file, const std::string& name) {
    std::optional<std::vector<uint8_t>> bytes = readResource(file);
    // Stops at a failed read, which readResource() has already logged.
    return bytes && storeSkeleton(m_skeletons, bytes->data(), bytes->size(), name, file);
}

bool BonesFactory::parseSkeletonDataFromMemory(const uint8_t* data, size_t size, const std::string& name) {
    return storeSkeleton(m_skeletons, data, size, name, "(memory)");
}

bool BonesFactory::parseTextureAtlasData(const std::string& file, const std::string& name) {
    std::optional<std::vector<uint8_t>> bytes = readResource(file);
    return bytes && storeAtlas(m_atlases, bytes->data(), bytes->size(), name, folderOf(file), file);
}

bool BonesFactory::parseTextureAtlasDataFromMemory(const uint8_t* data, size_t size, const std::string& name,
                                                   const std::string& baseDir) {
    // There is no file to take a folder from, so the caller supplies one; with an empty baseDir
    // the picture path is used as written.
    return storeAtlas(m_atlases, data, size, name, baseDir, "(memory)");
}

std::vector<std::string> BonesFactory::armatureNames(const std::string& name) const {
    std::vector<std::string> names;
    auto it = m_skeletons.find(name);
    if (it == m_skeletons.end()) return names;
    for (const ArmatureData& armature : it->second->armatures) names.push_back(armature.name);
    return names;
}

std::vector<std::string> BonesFactory::animationNames(const std::string& armature,
                                                      const std::string& name) const {
    std::vector<std::string> names;
    auto it = m_skeletons.find(name);
    // An unknown skeleton name and an unknown armature both end in an empty list, without a log
    // line.
    const ArmatureData* data = it == m_skeletons.end() ? nullptr : it->second->findArmature(armature);
    if (!data) return names;
    for (const AnimationData& animation : data->animations) names.push_back(animation.name);
    return names;
}

std::shared_ptr<ArmatureDisplay> BonesFactory::buildArmatureDisplay(const std::string& armature,
                                                                    const std::string& name) const {
    auto skeleton = m_skeletons.find(name);
    if (skeleton == m_skeletons.end()) {
        logError("bones: no skeleton data named \"", name, "\"");
        return nullptr;
    }
    // A missing atlas is not an error: the display is built with empty sprites, and an atlas
    // parsed later does not reach it.
    auto atlas = m_atlases.find(name);
    auto display = ArmatureDisplay::create(skeleton->second, armature,
                                           atlas == m_atlases.end() ? nullptr : atlas->second);
    if (!display) logError("bones: no armature \"", armature, "\" in the skeleton data named \"", name, "\"");
    return display;
}

void BonesFactory::clear() {
    m_skeletons.clear();
    m_atlases.clear();
}

}  // namespace engine
