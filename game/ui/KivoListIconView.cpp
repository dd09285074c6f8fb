/*
 * Assembles a list item from an optional background and a picture, and sizes the node so that the
 * list can lay it out. The content size is set before a picture is centred, because the centre is
 * computed from it. Selection acts on the child found by its icon name, so it has no effect until
 * a picture has been added.
 */
#include "game/ui/KivoListIconView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"
#include "game/ui/KivoLocks.h"

namespace {
constexpr float kPulseSeconds = 0.5f;
constexpr float kPulseFactor = 0.9f;
// A picture from a texture is drawn at half size; the icon claims an eighth of it.
constexpr float kTexturePictureScale = 0.5f;
constexpr float kTextureIconShare = 1.0f / 8.0f;
// An icon from a file claims a margin around its picture.
constexpr float kFileIconMargin = 1.28f;

void centre(engine::Node& child, const engine::Node& parent) {
    const engine::Size size = parent.getContentSize();
    child.setPosition(size.width / 2, size.height / 2);
}
}  // namespace

void KivoListIconView::setListView(engine::Node* list) {
    // The list owns its icons through shared pointers, so the way back is weak to avoid a cycle.
    m_listView = list ? list->weak_from_this() : std::weak_ptr<engine::Node>{};
}

void KivoListIconView::addBgFile(const std::string& fileName) {
    setAnchorPoint({0.5f, 0.5f});
    auto bg = engine::Sprite::create(fileName);
    if (!bg) return;
    addChild(bg, 0, kBgTag);
    setContentSize(bg->getContentSize());
    centre(*bg, *this);
}

void KivoListIconView::addFile(const std::string& fileName, const std::shared_ptr<engine::Texture>& texture) {
    setFileName(fileName);
    if (texture) {
        if (auto picture = engine::Sprite::createWithTexture(texture)) {
            addChild(picture, 0, kIconName);
            // Dividing by the screen's small scale enlarges the picture as that scale shrinks: at
            // 0.5 the result is 1, at 1 it is 0.5.
            picture->setScale(kTexturePictureScale / KivoScreenManager::getInstance()->getScreenSmallScale());
            setAnchorPoint({0.5f, 0.5f});
            const engine::Size size = picture->getContentSize();
            // Content size ignores the node's own scale, so an 800 by 600 texture gives an item of
            // 100 by 75.
            setContentSize({size.width * kTextureIconShare, size.height * kTextureIconShare});
            centre(*picture, *this);
        }
    } else if (auto picture = engine::Sprite::create(fileName)) {
        // When an icon picture exists already, the new one is laid in its middle and the item's
        // size stays unchanged.
        if (engine::Node* icon = getChildByName(kIconName)) {
            icon->addChild(picture);
            centre(*picture, *icon);
        } else {
            addChild(picture, 0, kIconName);
            setAnchorPoint({0.5f, 0.5f});
            const engine::Size size = picture->getContentSize();
            // A 100 by 50 picture claims 128 by 64, which leaves space between neighbours.
            setContentSize({size.width * kFileIconMargin, size.height * kFileIconMargin});
            centre(*picture, *this);
        }
    }
    // Done last, so the lock code receives an icon whose picture and size are already set.
    if (KivoLocks* locks = KivoLocks::current()) locks->addIconLock(this);
}

void KivoListIconView::onClickEffect(bool selected) {
    engine::Node* icon = getChildByName(kIconName);
    if (!icon) return;
    icon->setColor(selected ? engine::Color3B::GRAY : engine::Color3B::WHITE);
    // A running pulse must stop first, or two would drive the scale at once.
    icon->stopAllActions();
    if (!selected) return;
    const float sx = icon->getScaleX();
    const float sy = icon->getScaleY();
    // The pulse is relative to the current scale, because pictures made from textures need not
    // stand at 1. From 1 it goes to 0.9 and back, once a second.
    icon->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, sx * kPulseFactor, sy * kPulseFactor),
                                 engine::ScaleTo::create(kPulseSeconds, sx, sy))));
}
