/*
 * Handles the choice of a gauze: stores its number, starts its flight to the wound, and sets the
 * tray's "up" button pulsing. It reaches the scene through the list's parent, so it acts only
 * while the list is a direct child of a ZhiLiaoView.
 */
#include "game/steps/care/ScaldListIconView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Sprite.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/state/KivoData.h"
#include "game/steps/care/ZhiLiaoToolView.h"
#include "game/steps/care/ZhiLiaoView.h"
#include "game/ui/KivoListView.h"

using namespace engine;

void ScaldListIconView::onClick() {
    auto* list = dynamic_cast<KivoListView*>(getListView());
    auto* scene = list ? dynamic_cast<ZhiLiaoView*>(list->getParent()) : nullptr;
    if (!scene || getIconStyle() != kShaBuStyle) return;
    // The gauze flies from where the finger let go of it, or from its place in the strip.
    Node* from = list->getDropingView() ? static_cast<Node*>(list->getDropingView()) : this;
    const Vec2 start = KivoEffectLayer::worldPositionOf(from);

    // The number is stored before the flight, since the landing reads it from KivoData.
    KivoData::getInstance()->setShaBu(getIconNum());
    scene->addScaldShaBu(true, this, start);

    ZhiLiaoToolView* tray = ZhiLiaoToolView::ZhiLiaoToolViewInstance.get();
    Node* up = tray && tray->getUINode() ? tray->getUINode()->getChildByName(ToolView::kUpName) : nullptr;
    // A scale below 1 marks a button not yet offered. The pulse stays between 1.0 and 1.2, so
    // choosing a second gauze does not start another one.
    if (up && up->getScale() < 1.0f) {
        up->setScale(1.0f);
        up->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f))));
    }
}
