/*
 * Builds a node tree from skeleton data and poses it for a given frame. create() resolves the
 * armature, init() adds a node per bone and a sprite per slot, and update() passes frame time to
 * the animation, which calls back into applyPose(). The tree owns the nodes, while the display
 * keeps weak references in the order of the data, so one index serves both a bone's data and its
 * node.
 */
#include "engine/bones/ArmatureDisplay.h"

#include <algorithm>
#include <limits>

#include "engine/format/SkeletonData.h"
#include "engine/bones/TextureAtlasData.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The key change of a track at `frame`: held before the first and after the last key, blended
// linearly between.
BoneKey sample(const std::vector<BoneKey>& keys, double frame) {
    // Needs at least one key, in ascending frame order. These two exits leave only frames strictly
    // between the first and last key, so the search below has a key on both sides.
    if (frame <= keys.front().frame) return keys.front();
    if (frame >= keys.back().frame) return keys.back();
    auto next = std::upper_bound(keys.begin(), keys.end(), frame, [](double f, const BoneKey& key) {
        return f < static_cast<double>(key.frame);
    });
    const BoneKey& b = *next;
    const BoneKey& a = *(next - 1);
    // The search gives a.frame <= frame < b.frame, so the divisor is positive even when keys share
    // a frame. Between keys at 10 and 20, frame 15 gives t = 0.5, and rotations 0 and 40 blend to
    // 20.
    const double t = (frame - a.frame) / static_cast<double>(b.frame - a.frame);
    BoneKey out;
    out.frame = a.frame;
    out.offset = {static_cast<float>(lerp(a.offset.x, b.offset.x, t)),
                  static_cast<float>(lerp(a.offset.y, b.offset.y, t))};
    out.rotation = static_cast<float>(lerp(a.rotation, b.rotation, t));
    out.scale = {static_cast<float>(lerp(a.scale.x, b.scale.x, t)),
                 static_cast<float>(lerp(a.scale.y, b.scale.y, t))};
    return out;
}

}  // namespace

std::shared_ptr<ArmatureDisplay> ArmatureDisplay::create(std::shared_ptr<const SkeletonData> skeleton,
                                                         const std::string& armature,
                                                         std::shared_ptr<const TextureAtlasData> atlas) {
    const ArmatureData* data = skeleton ? skeleton->findArmature(armature) : nullptr;
    if (!data) return nullptr;
    // The armature reference outlives the move, because the display's own shared pointer keeps the
    // skeleton that holds it.
    return makeNode<ArmatureDisplay>(std::move(skeleton), *data, std::move(atlas));
}

ArmatureDisplay::ArmatureDisplay(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& armature,
                                 std::shared_ptr<const TextureAtlasData> atlas)
    : m_skeleton(std::move(skeleton)), m_armature(armature), m_atlas(std::move(atlas)) {}

bool ArmatureDisplay::init() {
    if (!Node::init()) return false;
    setName(m_armature.name);
    // Slots draw in list order: each slot's z-order is its index, and a bone sits among its
    // siblings at the first index of the slots it carries, itself or below. Bones come parent
    // first, so walking backwards hands every bone's first index on to its parent.
    const size_t boneCount = m_armature.bones.size();
    std::vector<int> firstSlot(boneCount, std::numeric_limits<int>::max());
    for (size_t i = 0; i < m_armature.slots.size(); ++i) {
        int& first = firstSlot[static_cast<size_t>(m_armature.slots[i].bone)];
        first = std::min(first, static_cast<int>(i));
    }
    // With slot 0 on a leg, slot 1 on an arm and both bones under one root, the root gets 0, the
    // leg 0 and the arm 1, so the leg draws first. A bone with no slot at or below it keeps the
    // maximum.
    for (size_t i = boneCount; i-- > 0;) {
        int parent = m_armature.bones[i].parent;
        if (parent >= 0)
            firstSlot[static_cast<size_t>(parent)] =
                std::min(firstSlot[static_cast<size_t>(parent)], firstSlot[i]);
    }
    std::vector<std::shared_ptr<Node>> bones;
    for (size_t i = 0; i < boneCount; ++i) {
        const BoneData& bone = m_armature.bones[i];
        auto node = Node::create();
        node->setName(bone.name);
        // The parent's node exists by now because parents come first; a negative parent puts the
        // bone directly under the display.
        Node* parent = bone.parent >= 0 ? bones[static_cast<size_t>(bone.parent)].get() : this;
        parent->addChild(node, firstSlot[i]);
        bones.push_back(node);
        m_bones.push_back(node);
    }
    for (size_t i = 0; i < m_armature.slots.size(); ++i) {
        const SlotData& slot = m_armature.slots[i];
        std::shared_ptr<Sprite> sprite;
        if (m_atlas && m_atlas->texture) {
            auto region = m_atlas->regions.find(slot.region);
            if (region != m_atlas->regions.end())
                sprite = Sprite::createWithTexture(m_atlas->texture, region->second);
        }
        if (!sprite) sprite = Sprite::create();
        sprite->setName(slot.name);
        sprite->setPosition(slot.position);
        sprite->setRotation(slot.rotation);
        // The slot index is on the same scale as the bones' first slots, so sprites and child
        // bones sort together under one parent.
        bones[static_cast<size_t>(slot.bone)]->addChild(sprite, static_cast<int>(i));
        m_slots.push_back(sprite);
    }
    applyPose(nullptr, 0.0);
    return true;
}

Node* ArmatureDisplay::getBone(const std::string& name) const {
    for (size_t i = 0; i < m_armature.bones.size(); ++i) {
        // The first match in data order wins. The result is also null once the node has been
        // destroyed, as only a weak reference is held.
        if (m_armature.bones[i].name == name) return m_bones[i].lock().get();
    }
    return nullptr;
}

Sprite* ArmatureDisplay::getSlot(const std::string& name) const {
    for (size_t i = 0; i < m_armature.slots.size(); ++i) {
        if (m_armature.slots[i].name == name) return m_slots[i].lock().get();
    }
    return nullptr;
}

void ArmatureDisplay::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Nothing may follow this call: a completion callback can remove the display.
void ArmatureDisplay::update(float dt) { m_animation.advanceTime(dt); }

void ArmatureDisplay::applyPose(const AnimationData* animation, double frame) {
    for (size_t i = 0; i < m_armature.bones.size(); ++i) {
        std::shared_ptr<Node> node = m_bones[i].lock();
        if (!node) continue;
        const BoneData& bone = m_armature.bones[i];
        BoneKey change;
        const int track = animation && i < animation->trackOfBone.size() ? animation->trackOfBone[i] : -1;
        if (track >= 0) change = sample(animation->tracks[static_cast<size_t>(track)].keys, frame);
        // Computed from the bone's own pose rather than the node's current one, so changes do not
        // pile up: rotation 30 with a change of 15 is 45 on every pass.
        node->setPosition(bone.position + change.offset);
        node->setRotation(bone.rotation + change.rotation);
        node->setScale(bone.scale.x * change.scale.x, bone.scale.y * change.scale.y);
    }
}

}  // namespace engine
