#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/bones/ArmatureAnimation.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
struct AnimationData;
struct ArmatureData;
struct SkeletonData;
struct TextureAtlasData;

// The node of one armature: a child node per bone, nested as the bones are, each posed by the
// animation; a Sprite per slot, cut from the atlas picture by the slot's region, as a child of its
// bone. Slots draw in the order of the data file as far as the bone tree allows: the slots carried
// by one bone and the bones below it draw together, so a list that interleaves the slots of two
// branches draws branch by branch, in the order of each branch's first slot. The display's origin
// is the armature's origin. The animation advances with the frame clock while the display is in a
// running scene.
class ArmatureDisplay : public Node {
public:
    // Null when `armature` is not an armature of `skeleton`. A missing atlas, or a region the atlas
    // lacks, leaves that slot an empty sprite.
    static std::shared_ptr<ArmatureDisplay> create(std::shared_ptr<const SkeletonData> skeleton,
                                                   const std::string& armature,
                                                   std::shared_ptr<const TextureAtlasData> atlas);

    ArmatureDisplay(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& armature,
                    std::shared_ptr<const TextureAtlasData> atlas);
    bool init() override;
    const char* getTypeName() const override { return "ArmatureDisplay"; }

    ArmatureAnimation& getAnimation() { return m_animation; }
    const ArmatureAnimation& getAnimation() const { return m_animation; }
    const ArmatureData& getArmatureData() const { return m_armature; }

    // The node of a bone, or null.
    Node* getBone(const std::string& name) const;
    // The sprite of a slot, or null.
    Sprite* getSlot(const std::string& name) const;

    void onEnter() override;
    void update(float dt) override;

    // Poses every bone for `frame` of `animation` (null: the bones' own pose).
    void applyPose(const AnimationData* animation, double frame);

private:
    std::shared_ptr<const SkeletonData> m_skeleton;  // keeps m_armature alive
    const ArmatureData& m_armature;
    std::shared_ptr<const TextureAtlasData> m_atlas;
    // Index by bone; the nodes belong to the tree below this display.
    std::vector<std::weak_ptr<Node>> m_bones;
    std::vector<std::weak_ptr<Sprite>> m_slots;
    ArmatureAnimation m_animation{*this};
};

}  // namespace engine
