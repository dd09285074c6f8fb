#include "engine/bones/BonesFactory.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/bones/ArmatureDisplay.h"
#include "engine/bones/SkeletonData.h"
#include "engine/bones/TextureAtlasData.h"
#include "engine/layout/JsonFields.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/TextureCache.h"

namespace engine {

using nlohmann::json;

namespace {

// Deeper than any skeleton or atlas file needs; a guard against absurd input.
constexpr int kMaxJsonDepth = 32;
constexpr int kMaxFrames = 1000000;
constexpr int kMaxAtlasSide = 16384;

std::optional<json> parseJsonText(const uint8_t* data, size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "empty";
        return std::nullopt;
    }
    bool tooDeep = false;
    // The text parser keeps its own stack, so depth costs no recursion; the callback only caps it.
    json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth <= kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    };
    try {
        json value = json::parse(data, data + size, limit, false);
        if (tooDeep) {
            error = "values nested deeper than " + std::to_string(kMaxJsonDepth);
            return std::nullopt;
        }
        if (value.is_discarded()) {
            error = "not a JSON document";
            return std::nullopt;
        }
        return value;
    } catch (const json::exception& e) {
        error = std::string("not a JSON document (") + e.what() + ")";
    }
    return std::nullopt;
}

std::string itemWhere(const json& item, size_t index, const char* kind) {
    if (item.is_object()) {
        auto name = item.find("name");
        if (name != item.end() && name->is_string())
            return std::string(kind) + " \"" + name->get<std::string>() + "\"";
    }
    return std::string(kind) + " " + std::to_string(index + 1);
}

std::string requireName(const JsonFields& in) {
    std::string name = in.string(in.require("name"), "name");
    if (name.empty()) in.fail("\"name\" must not be empty");
    return name;
}

int boneIndex(const ArmatureData& armature, const std::string& name) {
    for (size_t i = 0; i < armature.bones.size(); ++i) {
        if (armature.bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void readBones(const JsonFields& arm, ArmatureData& armature) {
    const json& bones = arm.list(arm.require("bones"), "bones");
    if (bones.empty()) arm.fail("\"bones\" must not be empty");
    std::vector<int> depth;
    for (size_t i = 0; i < bones.size(); ++i) {
        JsonFields in(bones[i], arm.where() + ": " + itemWhere(bones[i], i, "bone"));
        BoneData bone;
        bone.name = requireName(in);
        std::string parent = in.stringOr("parent", "");
        int boneDepth = 1;
        if (!parent.empty()) {
            bone.parent = boneIndex(armature, parent);
            if (bone.parent < 0) in.fail("parent \"" + parent + "\" is not a bone listed before this one");
            boneDepth = depth[static_cast<size_t>(bone.parent)] + 1;
            if (boneDepth > BonesFactory::kMaxBoneDepth) {
                in.fail("bones nested deeper than " + std::to_string(BonesFactory::kMaxBoneDepth));
            }
        }
        bone.position = {static_cast<float>(in.numberOr("x", 0.0)),
                         static_cast<float>(in.numberOr("y", 0.0))};
        bone.rotation = static_cast<float>(in.numberOr("rotation", 0.0));
        bone.scale = {static_cast<float>(in.numberOr("scaleX", 1.0)),
                      static_cast<float>(in.numberOr("scaleY", 1.0))};
        armature.bones.push_back(std::move(bone));
        depth.push_back(boneDepth);
    }
}

void readSlots(const JsonFields& arm, ArmatureData& armature) {
    const json* slots = arm.get("slots");
    if (!slots) return;
    arm.list(*slots, "slots");
    for (size_t i = 0; i < slots->size(); ++i) {
        JsonFields in((*slots)[i], arm.where() + ": " + itemWhere((*slots)[i], i, "slot"));
        SlotData slot;
        slot.name = requireName(in);
        std::string bone = in.string(in.require("bone"), "bone");
        slot.bone = boneIndex(armature, bone);
        if (slot.bone < 0) in.fail("no bone \"" + bone + "\"");
        slot.region = in.string(in.require("region"), "region");
        slot.position = {static_cast<float>(in.numberOr("x", 0.0)),
                         static_cast<float>(in.numberOr("y", 0.0))};
        slot.rotation = static_cast<float>(in.numberOr("rotation", 0.0));
        armature.slots.push_back(std::move(slot));
    }
}

void readAnimations(const JsonFields& arm, ArmatureData& armature) {
    const json& animations = arm.list(arm.require("animations"), "animations");
    if (animations.empty()) arm.fail("\"animations\" must not be empty");
    for (size_t i = 0; i < animations.size(); ++i) {
        JsonFields in(animations[i], arm.where() + ": " + itemWhere(animations[i], i, "animation"));
        AnimationData animation;
        animation.name = requireName(in);
        animation.frames = in.integer(in.require("frames"), "frames", 1, kMaxFrames);
        animation.playTimes = in.integerOr("playTimes", 0, 0, 1000000);
        if (const json* tracks = in.get("tracks")) {
            in.list(*tracks, "tracks");
            for (size_t t = 0; t < tracks->size(); ++t) {
                JsonFields tin((*tracks)[t], in.where() + ": track " + std::to_string(t + 1));
                BoneTrack track;
                std::string bone = tin.string(tin.require("bone"), "bone");
                track.bone = boneIndex(armature, bone);
                if (track.bone < 0) tin.fail("no bone \"" + bone + "\"");
                const json& keys = tin.list(tin.require("keys"), "keys");
                if (keys.empty()) tin.fail("\"keys\" must not be empty");
                for (size_t k = 0; k < keys.size(); ++k) {
                    JsonFields kin(keys[k], tin.where() + ": key " + std::to_string(k + 1));
                    BoneKey key;
                    key.frame = kin.integer(kin.require("frame"), "frame", 0, animation.frames);
                    if (!track.keys.empty() && key.frame <= track.keys.back().frame) {
                        kin.fail("frames must increase from key to key");
                    }
                    key.offset = {static_cast<float>(kin.numberOr("x", 0.0)),
                                  static_cast<float>(kin.numberOr("y", 0.0))};
                    key.rotation = static_cast<float>(kin.numberOr("rotation", 0.0));
                    key.scale = {static_cast<float>(kin.numberOr("scaleX", 1.0)),
                                 static_cast<float>(kin.numberOr("scaleY", 1.0))};
                    track.keys.push_back(key);
                }
                animation.tracks.push_back(std::move(track));
            }
        }
        // A bone with two tracks follows the first.
        animation.trackOfBone.assign(armature.bones.size(), -1);
        for (size_t t = animation.tracks.size(); t-- > 0;)
            animation.trackOfBone[static_cast<size_t>(animation.tracks[t].bone)] = static_cast<int>(t);
        armature.animations.push_back(std::move(animation));
    }
}

SkeletonData readSkeleton(const json& document) {
    JsonFields in(document, "skeleton");
    const json& armatures = in.list(in.require("armatures"), "armatures");
    if (armatures.empty()) in.fail("\"armatures\" must not be empty");
    SkeletonData skeleton;
    for (size_t i = 0; i < armatures.size(); ++i) {
        JsonFields arm(armatures[i], itemWhere(armatures[i], i, "armature"));
        ArmatureData armature;
        armature.name = requireName(arm);
        readBones(arm, armature);
        readSlots(arm, armature);
        readAnimations(arm, armature);
        skeleton.armatures.push_back(std::move(armature));
    }
    return skeleton;
}

TextureAtlasData readAtlas(const json& document) {
    JsonFields in(document, "atlas");
    TextureAtlasData atlas;
    atlas.imagePath = in.string(in.require("imagePath"), "imagePath");
    if (atlas.imagePath.empty()) in.fail("\"imagePath\" must not be empty");
    const json& regions = in.list(in.require("regions"), "regions");
    if (regions.empty()) in.fail("\"regions\" must not be empty");
    for (size_t i = 0; i < regions.size(); ++i) {
        JsonFields r(regions[i], itemWhere(regions[i], i, "region"));
        std::string name = requireName(r);
        int x = r.integer(r.require("x"), "x", 0, kMaxAtlasSide);
        int y = r.integer(r.require("y"), "y", 0, kMaxAtlasSide);
        int w = r.integer(r.require("w"), "w", 1, kMaxAtlasSide);
        int h = r.integer(r.require("h"), "h", 1, kMaxAtlasSide);
        atlas.regions.emplace(name, Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                         static_cast<float>(h)));
    }
    return atlas;
}

std::optional<std::vector<uint8_t>> readResource(const std::string& file) {
    App* app = App::current();
    std::optional<std::vector<uint8_t>> bytes = app ? app->fileSystem().getData(file) : std::nullopt;
    if (!bytes) logError("bones ", file, ": file not found");
    return bytes;
}

std::string folderOf(const std::string& file) {
    size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

template <class Data, class Reader>
std::optional<Data> parseData(const uint8_t* data, size_t size, const std::string& what, Reader reader) {
    std::string error;
    std::optional<json> document = parseJsonText(data, size, error);
    if (document) {
        try {
            return reader(*document);
        } catch (const JsonFields::Error& e) {
            error = e.what();
        } catch (const json::exception& e) {
            error = e.what();
        }
    }
    logError("bones ", what, ": ", error);
    return std::nullopt;
}

bool storeSkeleton(std::map<std::string, std::shared_ptr<const SkeletonData>>& store, const uint8_t* data,
                   size_t size, const std::string& name, const std::string& what) {
    std::optional<SkeletonData> skeleton = parseData<SkeletonData>(data, size, what, readSkeleton);
    if (!skeleton) return false;
    store[name] = std::make_shared<const SkeletonData>(std::move(*skeleton));
    return true;
}

bool storeAtlas(std::map<std::string, std::shared_ptr<const TextureAtlasData>>& store, const uint8_t* data,
                size_t size, const std::string& name, const std::string& baseDir, const std::string& what) {
    std::optional<TextureAtlasData> atlas = parseData<TextureAtlasData>(data, size, what, readAtlas);
    if (!atlas) return false;
    App* app = App::current();
    if (!app) {
        logError("bones ", what, ": no running app to load the picture");
        return false;
    }
    if (!baseDir.empty()) atlas->imagePath = baseDir + "/" + atlas->imagePath;
    // The texture cache reports a picture it cannot load.
    atlas->texture = app->textureCache().addImage(atlas->imagePath);
    if (!atlas->texture) return false;
    store[name] = std::make_shared<const TextureAtlasData>(std::move(*atlas));
    return true;
}

}  // namespace

BonesFactory::BonesFactory() = default;
BonesFactory::~BonesFactory() = default;

bool BonesFactory::parseSkeletonData(const std::string& file, const std::string& name) {
    std::optional<std::vector<uint8_t>> bytes = readResource(file);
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
