#include "tools/assetc/BonesValidator.h"

#include <algorithm>
#include <set>

#include "tools/assetc/CompileError.h"
#include "tools/assetc/FileIo.h"
#include "tools/assetc/JsonReader.h"
#include "tools/assetc/KeyFrames.h"

namespace assetc {

using nlohmann::json;

namespace {

std::string nameOf(const json& item, size_t index, const char* kind) {
    if (item.is_object() && item.contains("name") && item["name"].is_string()) {
        return std::string(kind) + " \"" + item["name"].get<std::string>() + "\"";
    }
    return std::string(kind) + " " + std::to_string(index + 1);
}

std::string requireName(JsonReader& in, std::set<std::string>& names) {
    std::string name = in.requireString("name");
    if (name.empty()) in.fail("\"name\" must not be empty");
    if (!names.insert(name).second) in.fail("the name is used twice");
    return name;
}

json readKeys(const json& keys, int frames, const std::string& where) {
    return KeyFrames::read(keys, frames, where, [](JsonReader& key, int frame) {
        return json{{"frame", frame},
                    {"x", key.number("x", 0)},
                    {"y", key.number("y", 0)},
                    {"rotation", key.number("rotation", 0)},
                    {"scaleX", key.number("scaleX", 1)},
                    {"scaleY", key.number("scaleY", 1)}};
    });
}

}  // namespace

BonesValidator::Atlas BonesValidator::validateAtlas(const json& source, const std::string& outputPath) {
    JsonReader in(source, "");
    std::string imagePath = in.requireString("imagePath");
    if (!FileIo::isCleanRelative(imagePath) || imagePath.size() < 5 ||
        imagePath.compare(imagePath.size() - 4, 4, ".png") != 0) {
        in.fail("\"imagePath\" must be a .png path relative to this file's folder, not \"" + imagePath +
                "\"");
    }
    const json& regions = in.requireArray("regions");
    if (regions.empty()) in.fail("\"regions\" must not be empty");
    in.finish();

    Atlas atlas;
    json outRegions = json::array();
    std::set<std::string> names;
    int right = 0;
    int bottom = 0;
    for (size_t i = 0; i < regions.size(); ++i) {
        JsonReader r(regions[i], nameOf(regions[i], i, "region"));
        std::string name = requireName(r, names);
        int x = r.requireInteger("x", 0, 16384);
        int y = r.requireInteger("y", 0, 16384);
        int w = r.requireInteger("w", 1, 16384);
        int h = r.requireInteger("h", 1, 16384);
        r.finish();
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
        outRegions.push_back({{"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h}});
    }
    atlas.document = {{"imagePath", imagePath}, {"regions", std::move(outRegions)}};
    size_t slash = outputPath.rfind('/');
    atlas.image.what = "atlas image";
    atlas.image.path = imagePath;
    atlas.image.baseDir = slash == std::string::npos ? "" : outputPath.substr(0, slash);
    atlas.image.useSearchPaths = false;
    atlas.image.minWidth = right;
    atlas.image.minHeight = bottom;
    return atlas;
}

json BonesValidator::validateSkeleton(const json& source, const json& atlas) {
    std::set<std::string> regionNames;
    for (const json& region : atlas.at("regions")) regionNames.insert(region.at("name").get<std::string>());

    JsonReader in(source, "");
    const json& armatures = in.requireArray("armatures");
    if (armatures.empty()) in.fail("\"armatures\" must not be empty");
    in.finish();

    json outArmatures = json::array();
    std::set<std::string> armatureNames;
    for (size_t a = 0; a < armatures.size(); ++a) {
        std::string armatureWhere = nameOf(armatures[a], a, "armature");
        JsonReader arm(armatures[a], armatureWhere);
        std::string armatureName = requireName(arm, armatureNames);

        const json& bones = arm.requireArray("bones");
        if (bones.empty()) arm.fail("\"bones\" must not be empty");
        json outBones = json::array();
        std::set<std::string> boneNames;
        for (size_t b = 0; b < bones.size(); ++b) {
            JsonReader bone(bones[b], armatureWhere + ": " + nameOf(bones[b], b, "bone"));
            std::string parent = bone.string("parent", "");
            if (!parent.empty() && !boneNames.count(parent)) {
                bone.fail("parent \"" + parent + "\" is not a bone listed before this one");
            }
            std::string name = requireName(bone, boneNames);
            outBones.push_back({{"name", name},
                                {"parent", parent},
                                {"x", bone.number("x", 0)},
                                {"y", bone.number("y", 0)},
                                {"rotation", bone.number("rotation", 0)},
                                {"scaleX", bone.number("scaleX", 1)},
                                {"scaleY", bone.number("scaleY", 1)}});
            bone.finish();
        }

        json outSlots = json::array();
        std::set<std::string> slotNames;
        if (const json* slots = arm.get("slots")) {
            JsonReader::toArray(*slots, arm.label("slots"));
            for (size_t s = 0; s < slots->size(); ++s) {
                JsonReader slot((*slots)[s], armatureWhere + ": " + nameOf((*slots)[s], s, "slot"));
                std::string name = requireName(slot, slotNames);
                std::string bone = slot.requireString("bone");
                if (!boneNames.count(bone)) slot.fail("no bone \"" + bone + "\"");
                std::string region = slot.requireString("region");
                if (!regionNames.count(region)) slot.fail("no region \"" + region + "\" in the atlas");
                outSlots.push_back({{"name", name},
                                    {"bone", bone},
                                    {"region", region},
                                    {"x", slot.number("x", 0)},
                                    {"y", slot.number("y", 0)},
                                    {"rotation", slot.number("rotation", 0)}});
                slot.finish();
            }
        }

        const json& animations = arm.requireArray("animations");
        if (animations.empty()) arm.fail("\"animations\" must not be empty");
        json outAnimations = json::array();
        std::set<std::string> animationNames;
        for (size_t n = 0; n < animations.size(); ++n) {
            std::string animWhere = armatureWhere + ": " + nameOf(animations[n], n, "animation");
            JsonReader anim(animations[n], animWhere);
            std::string name = requireName(anim, animationNames);
            int frames = anim.requireInteger("frames", 1, 1000000);
            int playTimes = anim.integer("playTimes", 0, 0, 1000000);
            json outTracks = json::array();
            std::set<std::string> trackBones;
            if (const json* tracks = anim.get("tracks")) {
                JsonReader::toArray(*tracks, anim.label("tracks"));
                for (size_t t = 0; t < tracks->size(); ++t) {
                    std::string trackWhere = animWhere + ": track " + std::to_string(t + 1);
                    JsonReader track((*tracks)[t], trackWhere);
                    std::string bone = track.requireString("bone");
                    if (!boneNames.count(bone)) track.fail("no bone \"" + bone + "\"");
                    if (!trackBones.insert(bone).second) track.fail("bone \"" + bone + "\" has two tracks");
                    json keys = readKeys(track.require("keys"), frames, trackWhere);
                    track.finish();
                    outTracks.push_back({{"bone", bone}, {"keys", std::move(keys)}});
                }
            }
            anim.finish();
            outAnimations.push_back({{"name", name},
                                     {"frames", frames},
                                     {"playTimes", playTimes},
                                     {"tracks", std::move(outTracks)}});
        }
        arm.finish();
        outArmatures.push_back({{"name", armatureName},
                                {"bones", std::move(outBones)},
                                {"slots", std::move(outSlots)},
                                {"animations", std::move(outAnimations)}});
    }
    return {{"armatures", std::move(outArmatures)}};
}

}  // namespace assetc
