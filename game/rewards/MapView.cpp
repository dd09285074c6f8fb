/*
 * Shows the map, plays what is new on it, and turns a tap into a change of scene. onRun adds the
 * layouts first, because the new-step burst looks up its button in them, and then takes the
 * pending ids from MapManager and CollectionManager, resetting them so that a later visit does not
 * play them again. For a tap, the click node carries the choice from onTouchBegan through the
 * button's animation to onChooseScene.
 */
#include "game/rewards/MapView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/rewards/CollectCardView.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/MapManager.h"

using namespace engine;

namespace {
constexpr const char* kStepName = "step";
constexpr const char* kTrophyName = "jiangbei";
constexpr float kSwellSeconds = 0.1f;
constexpr float kSwellScale = 1.1f;
constexpr float kChoiceDelay = 0.5f;
}  // namespace

void MapView::onRun() {
    KivoReaderManager* reader = KivoReaderManager::getInstance();
    addUIBgNode(reader->getActionNodeFromStudio("ditu_bj.csb", ALIGN_CENTER, SCALE_BIG, true));
    addUINode(reader->getActionNodeFromStudio("ditu.csb", ALIGN_BOTTOM, SCALE_SMALL, true));
    addNewOpenStep();
    addNewCollectCard();
}

std::vector<Node*> MapView::getStepButtons() const {
    std::vector<Node*> buttons;
    Node* ui = getUINode();
    // The container and the buttons inside it bear the same name, so the lookup goes down one
    // level before it collects.
    Node* container = ui ? ui->getChildByName(kStepName) : nullptr;
    if (!container) return buttons;
    for (const auto& child : container->getChildren()) {
        if (child->getName() == kStepName) buttons.push_back(child.get());
    }
    return buttons;
}

Node* MapView::getTrophyButton() const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(kTrophyName) : nullptr;
}

void MapView::addNewOpenStep() {
    MapManager* map = MapManager::getInstance();
    int id = map->getNewOpenMap();
    if (id >= 1) {
        for (Node* button : getStepButtons()) {
            // Step buttons carry their map id as tag; a step without a button gets no burst and is
            // not marked as shown.
            if (button->getTag() != id) continue;
            KivoEffectLayer::getInstance()->addParticle("daxing.plist", button);
            // The burst is what shows the child the new step, so it counts as shown from here on.
            map->onOpenBuyMap(id);
            break;
        }
    }
    // Reset even when no button matched, so the announcement is tried on one visit and then
    // dropped.
    map->setNewOpenMap(0);
}

void MapView::addNewCollectCard() {
    CollectionManager* cards = CollectionManager::getInstance();
    int id = cards->getNewOpenCollection();
    if (id < 1) return;
    // Cleared before the view is created, so the card is announced at most once, even if creation
    // fails.
    cards->setNewOpenCollection(0);
    // A card won since the last visit flies into the album's button on arrival at the map.
    auto view = CollectCardView::create();
    if (!view) return;
    view->addCollectCard(id);
    KivoUiLayer::getInstance()->addChild(view);
}

bool MapView::onTouchBegan(Touch* touch, Event*) {
    // A choice is under way: the map waits for the switch.
    if (getClickNode()) return false;
    Vec2 point = touch->getLocation();
    for (Node* button : getStepButtons()) {
        if (getIsClickNode(button, point)) {
            // The node stays set after the touch ends, and that is what makes the check at the top
            // refuse further touches during the animation.
            setClickNode(button);
            return true;
        }
    }
    Node* trophy = getTrophyButton();
    if (getIsClickNode(trophy, point)) {
        setClickNode(trophy);
        return true;
    }
    return false;
}

void MapView::onTouchEnded(Touch*, Event*) { onSeleteScene(); }

void MapView::onSeleteScene() {
    Node* node = getClickNode();
    if (!node) return;
    float s = node->getScale();
    // The swell returns to the scale read above, for instance 0.8 to 0.88 and back. Two swells of
    // 0.1 s and the 0.5 s delay put the change of scene about 0.7 s after the tap.
    node->runAction(Sequence::create({
        EaseBackOut::create(ScaleTo::create(kSwellSeconds, s * kSwellScale)),
        EaseBackOut::create(ScaleTo::create(kSwellSeconds, s)),
        DelayTime::create(kChoiceDelay),
        CallFunc::create([this] { onChooseScene(); }),
    }));
    KivoEffectLayer::getInstance()->addParticle("xiaoxing.plist", node);
    KivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
}

CURRENTSCENE MapView::getSceneOfButton(const Node* node) {
    // Accepting null lets onChooseScene pass the click node on unchecked; SCENE_NONE then means no
    // change of scene.
    if (!node) return SCENE_NONE;
    if (node->getName() == kTrophyName) return SCENE_TROPHY;
    if (node->getName() != kStepName) return SCENE_NONE;
    switch (node->getTag()) {
        case 1: return SCENE_SCALD;
        case 2: return SCENE_SPRAIN;
        case 3: return SCENE_MAKEUP;
        case 4: return SCENE_DRESS;
        // Tags 5 and 7 lead to the same scene, so a scene does not tell which button was tapped.
        case 5: return SCENE_SHOW;
        case 6: return SCENE_MASK;  // the sixth step is face care
        case 7: return SCENE_SHOW;
        default: return SCENE_NONE;
    }
}

void MapView::onChooseScene() {
    CURRENTSCENE scene = getSceneOfButton(getClickNode());
    if (scene != SCENE_NONE) KivoScreenManager::getInstance()->changeScene(scene, true);
}
