/*
 * Turns layout files into nodes fitted to the window. Both plain loading methods share one helper
 * that creates the node, scales it, then aligns it; that order matters because alignment works out
 * the placed size from the node's scale. The animated loader builds on a plain one and adds a
 * timeline read from the same file.
 */
#include "game/core/KivoReaderManager.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoSingleton.h"

KivoReaderManager* KivoReaderManager::getInstance() { return kivoSingleton<KivoReaderManager>(); }

void KivoReaderManager::applyScale(engine::Node& node, SCALETYPE scale) {
    KivoScreenManager* screen = KivoScreenManager::getInstance();
    // In a 1360 x 1536 window the ratios are 2.0 and 1.5, so SCALE_BIG gives 2.0 and SCALE_SMALL
    // 1.5; SCALE_NONE keeps the node's own scale.
    switch (scale) {
        case SCALE_BIG: node.setScale(screen->getScreenBigScale()); break;
        case SCALE_SMALL: node.setScale(screen->getScreenSmallScale()); break;
        case SCALE_FULL: node.setScale(screen->getScreenFullScaleX(), screen->getScreenFullScaleY()); break;
        case SCALE_FULL_X: node.setScale(screen->getScreenFullScaleX()); break;
        case SCALE_FULL_Y: node.setScale(screen->getScreenFullScaleY()); break;
        default: break;
    }
}

void KivoReaderManager::applyAlign(engine::Node& node, ALIGNTYPE align, bool designRules) {
    engine::Size window = engine::App::current()->getWindowSize();
    float W = window.width, H = window.height;
    // The placed size of the 680 x 1024 artwork after scaling.
    float w = node.getScaleX() * KivoScreenManager::kDesignWidth;
    // The size comes from the design size, not from the node's content size. At scale 1.5 it is
    // 1020 x 1536.
    float h = node.getScaleY() * KivoScreenManager::kDesignHeight;
    switch (align) {
        case ALIGN_CENTER:
            if (designRules) {
                // This treats the position as the artwork's lower left corner. A 1020 x 1536
                // placement in a 1360 x 1536 window lands at (170, 0); artwork larger than the
                // window gets a negative offset and overhangs equally on both sides.
                node.setPosition((W - w) * 0.5f, (H - h) * 0.5f);
            } else {
                // Here the anchor moves to the node's middle, so centring depends on its own
                // content size instead of 680 x 1024.
                node.setAnchorPoint({0.5f, 0.5f});
                node.setPosition(W / 2, H / 2);
            }
            break;
        case ALIGN_BOTTOM_LEFT: node.setPosition(0, 0); break;
        case ALIGN_TOP_LEFT: node.setPosition(0, H - h); break;
        case ALIGN_LEFT: node.setPosition(0, (H - h) * 0.5f); break;
        case ALIGN_TOP: node.setPosition((W - w) * 0.5f, H - h); break;
        case ALIGN_BOTTOM_RIGHT: node.setPosition(W - w, 0); break;
        case ALIGN_TOP_RIGHT: node.setPosition(W - w, H - h); break;
        case ALIGN_RIGHT: node.setPosition(W - w, (H - h) * 0.5f); break;
        case ALIGN_BOTTOM:
            if (designRules) {
                node.setPosition((W - w) * 0.5f, 0);
            } else {
                node.setAnchorPoint({0.5f, 0.0f});
                node.setPosition(W * 0.5f, 0);
            }
            break;
        // ALIGN_NONE ends here too, so it overwrites an earlier position.
        default: node.setPosition(0, 0); break;
    }
}

namespace {
std::shared_ptr<engine::Node> load(const std::string& file, ALIGNTYPE align, SCALETYPE scale,
                                   bool designRules) {
    std::shared_ptr<engine::Node> node = engine::LayoutReader::createNode(file);
    if (!node) return nullptr;
    KivoReaderManager::applyScale(*node, scale);
    node->setPosition(0, 0);
    KivoReaderManager::applyAlign(*node, align, designRules);
    return node;
}
}  // namespace

std::shared_ptr<engine::Node> KivoReaderManager::getNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                                                   SCALETYPE scale) {
    return load(file, align, scale, false);
}

std::shared_ptr<engine::Node> KivoReaderManager::getNodeFromStudio680_1024(const std::string& file,
                                                                           ALIGNTYPE align, SCALETYPE scale) {
    return load(file, align, scale, true);
}

std::shared_ptr<engine::Node> KivoReaderManager::getActionNodeFromStudio(const std::string& file,
                                                                         ALIGNTYPE align, SCALETYPE scale,
                                                                         bool loop) {
    std::shared_ptr<engine::Node> node = getNodeFromStudio(file, align, scale);
    if (!node) return nullptr;
    std::shared_ptr<engine::Timeline> timeline = engine::Timeline::create(file);
    // Without a timeline the node stays still and is not removed later, even when `loop` is false.
    if (!timeline) return node;
    node->runAction(timeline);
    timeline->gotoFrameAndPlay(0, loop);
    if (!loop) {
        // Dividing by 60 turns the timeline's frame count into seconds: 90 frames give 1.5 s.
        float seconds = static_cast<float>(timeline->getDuration()) / 60.0f;
        node->runAction(
            engine::Sequence::create({engine::DelayTime::create(seconds), engine::RemoveSelf::create()}));
    }
    return node;
}

std::shared_ptr<engine::Timeline> KivoReaderManager::getActionFromStudio(const std::string& file, bool loop) {
    std::shared_ptr<engine::Timeline> timeline = engine::Timeline::create(file);
    // Null comes back when the file yields no timeline.
    if (timeline) timeline->gotoFrameAndPlay(0, loop);
    return timeline;
}
