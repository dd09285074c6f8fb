/*
 * Feeds a skeleton and an atlas to a factory owned by the view, then takes the first armature and
 * its first animation by name and hangs the display under the view.
 */
#include "game/ui/DragonBonesView.h"

#include <vector>

#include "engine/bones/ArmatureAnimation.h"
#include "engine/bones/ArmatureDisplay.h"
#include "engine/bones/BonesFactory.h"

DragonBonesView::DragonBonesView() : m_factory(std::make_unique<engine::BonesFactory>()) {}

// Defined here because the header only forward-declares the factory, and unique_ptr needs the full
// type to delete it.
DragonBonesView::~DragonBonesView() = default;

void DragonBonesView::addDragonBonesAnimate(const std::string& skeleton, const std::string& atlas,
                                            int times) {
    bool loaded = m_factory->parseSkeletonData(skeleton, "");
    m_factory->parseTextureAtlasData(atlas, "");
    if (!loaded) return;
    std::vector<std::string> armatures = m_factory->armatureNames("");
    if (armatures.empty()) return;
    std::shared_ptr<engine::ArmatureDisplay> display = m_factory->buildArmatureDisplay(armatures.front(), "");
    if (!display) return;
    std::vector<std::string> animations = m_factory->animationNames(armatures.front(), "");
    display->setPosition(0, 0);
    // An armature without animations is still added, just not played.
    if (!animations.empty()) display->getAnimation().play(animations.front(), times);
    addChild(display);
}
