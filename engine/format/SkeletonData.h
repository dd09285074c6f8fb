#pragma once

#include <string>
#include <vector>

#include "engine/base/Vec2.h"

namespace engine {

// The content of a skeleton file ("<name>_ske.json"): armatures made of bones, slots that
// show atlas regions on the bones, and animations of the bones. Positions are in the engine's
// space (y up), rotations in degrees clockwise, as for nodes. Indices always refer to valid
// entries: a bone's parent comes before it, so bones can be built in order.
struct BoneData {
    std::string name;
    int parent = -1;  // index of the parent bone, -1 for a root bone
    Vec2 position;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string region;  // a region of the texture atlas
    Vec2 position;       // the picture's centre, in the bone's space
    float rotation = 0.0f;
};

// A pose change of one bone at one frame, on top of the bone's own pose: the offset and rotation
// are added, the scale multiplies.
struct BoneKey {
    int frame = 0;
    Vec2 offset;
    float rotation = 0.0f;
    Vec2 scale{1.0f, 1.0f};
};

struct BoneTrack {
    int bone = 0;
    std::vector<BoneKey> keys;  // at least one; frames increase
};

struct AnimationData {
    std::string name;
    int frames = 1;     // length of one play, at 60 frames a second
    int playTimes = 0;  // what play(name, -1) uses: 0 = loop forever
    std::vector<BoneTrack> tracks;
    std::vector<int> trackOfBone;  // per bone of the armature: its track's index, or -1
};

struct ArmatureData {
    std::string name;
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<AnimationData> animations;

    const AnimationData* findAnimation(const std::string& animation) const {
        for (const AnimationData& a : animations) {
            if (a.name == animation) return &a;
        }
        return nullptr;
    }
};

// One named rectangle of an atlas picture, in pixels, x from the left, y from the top.
struct AtlasRegion {
    std::string name;
    int x = 0;
    int y = 0;
    int w = 1;
    int h = 1;
};

// The content of an atlas file ("<name>_tex.json"): a picture, relative to the atlas file's folder,
// and the regions of it that slots show.
struct AtlasData {
    std::string imagePath;
    std::vector<AtlasRegion> regions;  // at least one, names unique
};

struct SkeletonData {
    std::vector<ArmatureData> armatures;

    const ArmatureData* findArmature(const std::string& armature) const {
        for (const ArmatureData& a : armatures) {
            if (a.name == armature) return &a;
        }
        return nullptr;
    }
};

}  // namespace engine
