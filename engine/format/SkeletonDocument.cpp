/*
 * Converts skeleton and atlas files between JSON and the plain structs, checking them on the way
 * in. parseJson() turns bytes into a JSON value, and readSkeleton() or readAtlas() turns that
 * value into data; the two toJson() functions go the other way. Files refer to bones by name while
 * the structs use indices, so Reader fills an armature's bones first and then resolves slots and
 * animation tracks against them. Each object is read through a JsonFields that carries a
 * description of its place, so that errors can name it. An atlas is optional when reading a
 * skeleton and serves only to check region names.
 */
#include "engine/format/SkeletonDocument.h"

#include <set>
#include <string>

#include "engine/format/FormatError.h"
#include "engine/format/JsonFields.h"
#include "engine/format/KeyFrames.h"

namespace engine {

using nlohmann::json;

namespace {

// Deeper than any skeleton or atlas file needs; a guard against absurd input.
constexpr int kMaxJsonDepth = 32;

// Describes a list entry for error messages: bone "arm" when it has a text name, otherwise its
// position from 1, so index 2 gives bone 3. It runs before the entry is known to be an object, so
// it must cope with any JSON value.
std::string itemWhere(const json& item, size_t index, const char* kind) {
    // The order matters: contains() must succeed before the const lookup, which does not tolerate
    // a missing key.
    if (item.is_object() && item.contains("name") && item["name"].is_string()) {
        return std::string(kind) + " \"" + item["name"].get<std::string>() + "\"";
    }
    return std::string(kind) + " " + std::to_string(index + 1);
}

// The caller's set decides where a name must be unique: one set per list of bones, slots,
// animations or regions, and one for all armatures of a file.
std::string requireName(JsonFields& in, std::set<std::string>& names) {
    std::string name = in.requireString("name");
    if (name.empty()) in.fail("\"name\" must not be empty");
    if (!names.insert(name).second) in.fail("the name is used twice");
    return name;
}

// Searches only the bones added so far. While bones are being read this enforces that parents come
// first; afterwards it covers the whole armature. Returns -1 when the name is not found.
int boneIndex(const ArmatureData& armature, const std::string& name) {
    for (size_t i = 0; i < armature.bones.size(); ++i) {
        if (armature.bones[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

float number(JsonFields& in, const char* key, double fallback) {
    return static_cast<float>(in.number(key, fallback));
}

// Reads one armature at a time and keeps nothing between them but the checks and the atlas. It
// holds both without copying, so they must outlive it.
class Reader {
public:
    Reader(const FormatChecks& checks, const AtlasData* atlas) : m_checks(checks), m_atlas(atlas) {}

    ArmatureData readArmature(const json& source, const std::string& where, std::set<std::string>& names);

private:
    void readBones(JsonFields& arm, ArmatureData& armature);
    void readSlots(JsonFields& arm, ArmatureData& armature);
    void readAnimations(JsonFields& arm, ArmatureData& armature);
    // Called after the last field of an object has been read, and does nothing when unknown fields
    // are tolerated.
    void finish(const JsonFields& in) const {
        if (m_checks.rejectUnknownFields) in.finish();
    }
    // Needs an atlas: it dereferences the pointer untested, so callers check m_atlas first.
    bool hasRegion(const std::string& name) const {
        for (const AtlasRegion& region : m_atlas->regions) {
            if (region.name == name) return true;
        }
        return false;
    }

    const FormatChecks& m_checks;
    // Null when no atlas was given; region names are then taken as they are.
    const AtlasData* m_atlas;
};

// Fills the bones in file order, so an index in the list is also the bone's index in the struct.
void Reader::readBones(JsonFields& arm, ArmatureData& armature) {
    const json& bones = arm.requireArray("bones");
    if (bones.empty()) arm.fail("\"bones\" must not be empty");
    std::set<std::string> names;
    // Nesting depth of each bone already read, at the same index as in armature.bones. Since a
    // parent comes first, one lookup gives its depth without walking up the chain.
    std::vector<int> depth;
    for (size_t i = 0; i < bones.size(); ++i) {
        JsonFields in(bones[i], arm.where() + ": " + itemWhere(bones[i], i, "bone"));
        BoneData bone;
        // A missing or empty parent makes a root bone, which keeps the parent index -1 and has
        // depth 1.
        std::string parent = in.string("parent", "");
        int boneDepth = 1;
        if (!parent.empty()) {
            bone.parent = boneIndex(armature, parent);
            if (bone.parent < 0) in.fail("parent \"" + parent + "\" is not a bone listed before this one");
            // A root counts as 1 and its child as 2, so a chain of 64 bones passes and the 65th
            // fails.
            boneDepth = depth[static_cast<size_t>(bone.parent)] + 1;
            if (boneDepth > SkeletonDocument::kMaxBoneDepth) {
                in.fail("bones nested deeper than " + std::to_string(SkeletonDocument::kMaxBoneDepth));
            }
        }
        bone.name = requireName(in, names);
        bone.position = {number(in, "x", 0), number(in, "y", 0)};
        bone.rotation = number(in, "rotation", 0);
        bone.scale = {number(in, "scaleX", 1), number(in, "scaleY", 1)};
        finish(in);
        // The bone joins the list only now, so one that names itself as parent is not found above.
        // Its depth must be added in the same step to keep both lists aligned.
        armature.bones.push_back(std::move(bone));
        depth.push_back(boneDepth);
    }
}

// Slots are optional: without the field the armature simply has none. Bones must already be
// complete, since each slot's bone name becomes an index here.
void Reader::readSlots(JsonFields& arm, ArmatureData& armature) {
    const json* slots = arm.get("slots");
    if (!slots) return;
    JsonFields::toArray(*slots, arm.label("slots"));
    std::set<std::string> names;
    for (size_t i = 0; i < slots->size(); ++i) {
        JsonFields in((*slots)[i], arm.where() + ": " + itemWhere((*slots)[i], i, "slot"));
        SlotData slot;
        slot.name = requireName(in, names);
        std::string bone = in.requireString("bone");
        slot.bone = boneIndex(armature, bone);
        if (slot.bone < 0) in.fail("no bone \"" + bone + "\"");
        slot.region = in.requireString("region");
        // The region is checked only when the caller supplied an atlas; otherwise any string is
        // kept.
        if (m_atlas && !hasRegion(slot.region)) in.fail("no region \"" + slot.region + "\" in the atlas");
        slot.position = {number(in, "x", 0), number(in, "y", 0)};
        slot.rotation = number(in, "rotation", 0);
        finish(in);
        armature.slots.push_back(std::move(slot));
    }
}

// Needs the finished bone list, both to resolve track names and to size trackOfBone. At least one
// animation is required, but an animation may have no tracks.
void Reader::readAnimations(JsonFields& arm, ArmatureData& armature) {
    const json& animations = arm.requireArray("animations");
    if (animations.empty()) arm.fail("\"animations\" must not be empty");
    std::set<std::string> names;
    for (size_t i = 0; i < animations.size(); ++i) {
        std::string where = arm.where() + ": " + itemWhere(animations[i], i, "animation");
        JsonFields in(animations[i], where);
        AnimationData animation;
        animation.name = requireName(in, names);
        animation.frames = in.requireInteger("frames", 1, SkeletonDocument::kMaxFrames);
        animation.playTimes = in.integer("playTimes", 0, 0, 1000000);
        // One entry per bone, -1 meaning no track, so bones that the animation leaves alone need
        // no special case.
        animation.trackOfBone.assign(armature.bones.size(), -1);
        if (const json* tracks = in.get("tracks")) {
            JsonFields::toArray(*tracks, in.label("tracks"));
            for (size_t t = 0; t < tracks->size(); ++t) {
                std::string trackWhere = where + ": track " + std::to_string(t + 1);
                JsonFields tin((*tracks)[t], trackWhere);
                BoneTrack track;
                std::string bone = tin.requireString("bone");
                track.bone = boneIndex(armature, bone);
                if (track.bone < 0) tin.fail("no bone \"" + bone + "\"");
                // A reference into the table, so the assignment below updates it directly. It
                // stays valid because the table is not resized while tracks are read.
                int& trackOfBone = animation.trackOfBone[static_cast<size_t>(track.bone)];
                // Track indices start at 0, so anything but -1 means an earlier track already took
                // this bone.
                if (trackOfBone >= 0) tin.fail("bone \"" + bone + "\" has two tracks");
                // The current size is the index this track gets when it is pushed below. With four
                // bones and a first track for the last one, the table becomes -1, -1, -1, 0.
                trackOfBone = static_cast<int>(animation.tracks.size());
                // KeyFrames handles the list and its frame numbers, and the callback adds the pose
                // fields of each key. It appends to `track` by reference, so the track may be
                // moved into the animation only after this call.
                KeyFrames::read(tin.require("keys"), animation.frames, trackWhere,
                                m_checks.rejectUnknownFields, [&track](JsonFields& kin, int frame) {
                                    BoneKey key;
                                    key.frame = frame;
                                    // The defaults leave the bone's own pose unchanged: nothing is
                                    // added to position or rotation, and the scale is multiplied
                                    // by 1.
                                    key.offset = {number(kin, "x", 0), number(kin, "y", 0)};
                                    key.rotation = number(kin, "rotation", 0);
                                    key.scale = {number(kin, "scaleX", 1), number(kin, "scaleY", 1)};
                                    track.keys.push_back(key);
                                });
                finish(tin);
                animation.tracks.push_back(std::move(track));
            }
        }
        finish(in);
        armature.animations.push_back(std::move(animation));
    }
}

// Bones must be read before slots and animations, which look bone names up in the armature.
// `names` comes from the caller because armature names are unique across the whole file.
ArmatureData Reader::readArmature(const json& source, const std::string& where,
                                  std::set<std::string>& names) {
    JsonFields arm(source, where);
    ArmatureData armature;
    armature.name = requireName(arm, names);
    readBones(arm, armature);
    readSlots(arm, armature);
    readAnimations(arm, armature);
    finish(arm);
    return armature;
}

}  // namespace

json SkeletonDocument::parseJson(const uint8_t* data, size_t size) {
    if (!data || size == 0) throw FormatError("empty");
    // Returning false from the callback only drops a value and parsing goes on, so the flag is
    // what turns excess depth into an error and not into silently missing data.
    bool tooDeep = false;
    // The text parser keeps its own stack, so depth costs no recursion; the callback only caps it.
    json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t, json&) {
        if (depth <= kMaxJsonDepth) return true;
        tooDeep = true;
        return false;
    };
    json value;
    try {
        // The last argument turns off exceptions for syntax errors; bad text then gives a
        // discarded value, which is tested below.
        value = json::parse(data, data + size, limit, false);
    } catch (const json::exception& e) {
        throw FormatError(std::string("not a JSON document (") + e.what() + ")");
    }
    // Tested before the discarded value, so text that is both too deep and malformed reports its
    // depth.
    if (tooDeep) throw FormatError("values nested deeper than " + std::to_string(kMaxJsonDepth));
    if (value.is_discarded()) throw FormatError("not a JSON document");
    return value;
}

SkeletonData SkeletonDocument::readSkeleton(const json& document, const FormatChecks& checks,
                                            const AtlasData* atlas) {
    JsonFields in(document, "");
    const json& armatures = in.requireArray("armatures");
    if (armatures.empty()) in.fail("\"armatures\" must not be empty");
    // "armatures" is the only field read at this level, so unknown ones can be refused before any
    // armature is read.
    if (checks.rejectUnknownFields) in.finish();
    Reader reader(checks, atlas);
    SkeletonData skeleton;
    std::set<std::string> names;
    for (size_t i = 0; i < armatures.size(); ++i) {
        skeleton.armatures.push_back(
            reader.readArmature(armatures[i], itemWhere(armatures[i], i, "armature"), names));
    }
    return skeleton;
}

// Reads the top level first, then the regions. Width and height start at 1, so no region is empty,
// while x and y may be 0.
AtlasData SkeletonDocument::readAtlas(const json& document, const FormatChecks& checks) {
    JsonFields in(document, "");
    AtlasData atlas;
    atlas.imagePath = in.requireString("imagePath");
    checks.checkAsset(AssetKind::AtlasImage, atlas.imagePath, in.label("imagePath"));
    if (atlas.imagePath.empty()) in.fail("\"imagePath\" must not be empty");
    const json& regions = in.requireArray("regions");
    if (regions.empty()) in.fail("\"regions\" must not be empty");
    if (checks.rejectUnknownFields) in.finish();
    std::set<std::string> names;
    for (size_t i = 0; i < regions.size(); ++i) {
        JsonFields r(regions[i], itemWhere(regions[i], i, "region"));
        AtlasRegion region;
        region.name = requireName(r, names);
        region.x = r.requireInteger("x", 0, kMaxAtlasSide);
        region.y = r.requireInteger("y", 0, kMaxAtlasSide);
        region.w = r.requireInteger("w", 1, kMaxAtlasSide);
        region.h = r.requireInteger("h", 1, kMaxAtlasSide);
        if (checks.rejectUnknownFields) r.finish();
        atlas.regions.push_back(std::move(region));
    }
    return atlas;
}

// The reverse of readSkeleton(): bone indices become names again, so they must be valid for their
// armature, as they are after reading. trackOfBone is not written, because reading rebuilds it
// from the tracks.
json SkeletonDocument::toJson(const SkeletonData& skeleton) {
    auto tidy = JsonFields::tidy;
    json armatures = json::array();
    for (const ArmatureData& armature : skeleton.armatures) {
        json bones = json::array();
        for (const BoneData& bone : armature.bones) {
            // A root's parent is written as an empty string, which readBones() takes to mean no
            // parent, so the result can be read back.
            bones.push_back(
                {{"name", bone.name},
                 {"parent", bone.parent < 0 ? "" : armature.bones[static_cast<size_t>(bone.parent)].name},
                 {"x", tidy(bone.position.x)},
                 {"y", tidy(bone.position.y)},
                 {"rotation", tidy(bone.rotation)},
                 {"scaleX", tidy(bone.scale.x)},
                 {"scaleY", tidy(bone.scale.y)}});
        }
        json slots = json::array();
        for (const SlotData& slot : armature.slots) {
            slots.push_back({{"name", slot.name},
                             {"bone", armature.bones[static_cast<size_t>(slot.bone)].name},
                             {"region", slot.region},
                             {"x", tidy(slot.position.x)},
                             {"y", tidy(slot.position.y)},
                             {"rotation", tidy(slot.rotation)}});
        }
        json animations = json::array();
        for (const AnimationData& animation : armature.animations) {
            json tracks = json::array();
            for (const BoneTrack& track : animation.tracks) {
                json keys = json::array();
                for (const BoneKey& key : track.keys) {
                    keys.push_back({{"frame", key.frame},
                                    {"x", tidy(key.offset.x)},
                                    {"y", tidy(key.offset.y)},
                                    {"rotation", tidy(key.rotation)},
                                    {"scaleX", tidy(key.scale.x)},
                                    {"scaleY", tidy(key.scale.y)}});
                }
                tracks.push_back(
                    {{"bone", armature.bones[static_cast<size_t>(track.bone)].name}, {"keys", keys}});
            }
            animations.push_back({{"name", animation.name},
                                  {"frames", animation.frames},
                                  {"playTimes", animation.playTimes},
                                  {"tracks", std::move(tracks)}});
        }
        armatures.push_back({{"name", armature.name},
                             {"bones", std::move(bones)},
                             {"slots", std::move(slots)},
                             {"animations", std::move(animations)}});
    }
    // The JSON library takes a braced list of name and value pairs as an object, so this single
    // pair becomes an object with one field.
    return {{"armatures", std::move(armatures)}};
}

// Region values are integers and are written unchanged, unlike the skeleton's floats, which go
// through tidy().
json SkeletonDocument::toJson(const AtlasData& atlas) {
    json regions = json::array();
    for (const AtlasRegion& r : atlas.regions) {
        regions.push_back({{"name", r.name}, {"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}});
    }
    return {{"imagePath", atlas.imagePath}, {"regions", std::move(regions)}};
}

}  // namespace engine
