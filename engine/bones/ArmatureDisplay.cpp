#include "engine/bones/ArmatureDisplay.h"

#include <algorithm>

#include "engine/bones/SkeletonData.h"
#include "engine/bones/TextureAtlasData.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

double lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// The key change of a track at `frame`: held before the first and after the last key, blended
// linearly between.
BoneKey sample(const std::vector<BoneKey>& keys, double frame) {
    if (frame <= keys.front().frame)
        return keys.front();
    if (frame >= keys.back().frame)
        return keys.back();
    auto next = std::upper_bound(keys.begin(), keys.end(), frame, [](double f, const BoneKey& key) {
        return f < static_cast<double>(key.frame);
    });
    const BoneKey& b = *next;
    const BoneKey& a = *(next - 1);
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
    if (!data)
        return nullptr;
    return makeNode<ArmatureDisplay>(std::move(skeleton), *data, std::move(atlas));
}

ArmatureDisplay::ArmatureDisplay(std::shared_ptr<const SkeletonData> skeleton, const ArmatureData& armature,
                                 std::shared_ptr<const TextureAtlasData> atlas)
    : m_skeleton(std::move(skeleton)), m_armature(armature), m_atlas(std::move(atlas)) {}

bool ArmatureDisplay::init() {
    if (!Node::init())
        return false;
    setName(m_armature.name);
    // Bones come parent first, so each parent node exists when its children are made.
    std::vector<std::shared_ptr<Node>> bones;
    for (const BoneData& bone : m_armature.bones) {
        auto node = Node::create();
        node->setName(bone.name);
        Node* parent = bone.parent >= 0 ? bones[static_cast<size_t>(bone.parent)].get() : this;
        parent->addChild(node);
        bones.push_back(node);
        m_bones.push_back(node);
    }
    int order = 0;
    for (const SlotData& slot : m_armature.slots) {
        std::shared_ptr<Sprite> sprite;
        if (m_atlas && m_atlas->texture) {
            auto region = m_atlas->regions.find(slot.region);
            if (region != m_atlas->regions.end())
                sprite = Sprite::createWithTexture(m_atlas->texture, region->second);
        }
        if (!sprite)
            sprite = Sprite::create();
        sprite->setName(slot.name);
        sprite->setPosition(slot.position);
        sprite->setRotation(slot.rotation);
        bones[static_cast<size_t>(slot.bone)]->addChild(sprite, order++);
        m_slots.push_back(sprite);
    }
    applyPose(nullptr, 0.0);
    return true;
}

Node* ArmatureDisplay::getBone(const std::string& name) const {
    for (size_t i = 0; i < m_armature.bones.size(); ++i) {
        if (m_armature.bones[i].name == name)
            return m_bones[i].lock().get();
    }
    return nullptr;
}

Sprite* ArmatureDisplay::getSlot(const std::string& name) const {
    for (size_t i = 0; i < m_armature.slots.size(); ++i) {
        if (m_armature.slots[i].name == name)
            return m_slots[i].lock().get();
    }
    return nullptr;
}

void ArmatureDisplay::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ArmatureDisplay::update(float dt) {
    m_animation.advanceTime(dt);
}

void ArmatureDisplay::applyPose(const AnimationData* animation, double frame) {
    for (size_t i = 0; i < m_armature.bones.size(); ++i) {
        std::shared_ptr<Node> node = m_bones[i].lock();
        if (!node)
            continue;
        const BoneData& bone = m_armature.bones[i];
        BoneKey change;
        if (animation) {
            for (const BoneTrack& track : animation->tracks) {
                if (static_cast<size_t>(track.bone) == i) {
                    change = sample(track.keys, frame);
                    break;
                }
            }
        }
        node->setPosition(bone.position + change.offset);
        node->setRotation(bone.rotation + change.rotation);
        node->setScale(bone.scale.x * change.scale.x, bone.scale.y * change.scale.y);
    }
}

}  // namespace engine
