/*
 * Builds the trophy room and lets won trophies be dragged. A node's tag is its trophy id, and
 * TrophyManager's table decides which nodes show and where they stand. In a drag, onTouchBegan
 * picks the trophy, onTouchMoved shifts it by the finger's travel and onTouchEnded saves the
 * place. Saved places and drags both pass through placeInsideWindow, which keeps the trophy in
 * view.
 */
#include "game/rewards/TrophyView.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/rewards/TrophyManager.h"

using namespace engine;

namespace {
constexpr const char* kTrophyName = "jiangbei";
constexpr const char* kPlaceholderName = "jiangbeihui";

// Trophies and placeholders are both asked by tag, so the placeholder tagged 3 hides exactly when
// trophy 3 is open.
bool isOpen(const Node* trophy) { return TrophyManager::getInstance()->getTrophy(trophy->getTag()).open; }

// A node larger than the window keeps to its lower-left edge.
float keepBetween(float value, float low, float high) { return std::max(low, std::min(value, high)); }

// Puts the trophy at `position` in its parent's space, moved just enough that the whole trophy stays
// inside the window.
void placeInsideWindow(Node* trophy, Vec2 position) {
    Node* parent = trophy->getParent();
    App* app = trophy->getApp();
    if (!parent || !app) return;
    Size window = app->getWindowSize();
    // The window's corners are converted to the parent's space, because the layout may be scaled
    // and shifted while positions are relative to it.
    Vec2 low = parent->convertToNodeSpace({0, 0});
    Vec2 high = parent->convertToNodeSpace({window.width, window.height});
    Rect box = trophy->getBoundingBox();
    // Half the box is kept free on each side, which fits a node positioned by its centre. With
    // limits 0 to 800 and a box 100 wide, x stays within 50 to 750, so 790 becomes 750.
    float halfW = box.size.width / 2;
    float halfH = box.size.height / 2;
    position.x = keepBetween(position.x, low.x + halfW, high.x - halfW);
    position.y = keepBetween(position.y, low.y + halfH, high.y - halfH);
    trophy->setPosition(position);
}

// The table holds whole numbers, so fractions are cut off: 120.8 is saved as 120.
void saveTrophyPosition(const Node* trophy) {
    TrophyManager::getInstance()->changeTrophyPosition(
        trophy->getTag(), static_cast<int>(trophy->getPositionX()), static_cast<int>(trophy->getPositionY()));
}
}  // namespace

std::vector<Node*> TrophyView::nodesNamed(const char* name) const {
    std::vector<Node*> nodes;
    if (Node* ui = getUINode()) {
        for (const auto& child : ui->getChildren()) {
            if (child->getName() == name) nodes.push_back(child.get());
        }
    }
    return nodes;
}

void TrophyView::onRun() {
    KivoReaderManager* reader = KivoReaderManager::getInstance();
    addUIBgNode(reader->getNodeFromStudio("jiangbei_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(reader->getNodeFromStudio("jiangbei.csb", ALIGN_CENTER, SCALE_SMALL));
    showOpenTrophy();
    placeOpenTrophies();
}

void TrophyView::showOpenTrophy() {
    int waiting = TrophyManager::getInstance()->getNewOpenTrophy();
    for (Node* trophy : nodesNamed(kTrophyName)) {
        trophy->setVisible(isOpen(trophy));
        if (trophy->getTag() != waiting) continue;
        KivoEffectLayer::getInstance()->addParticle("xiaoxing.plist", trophy);
        KivoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
    }
    for (Node* placeholder : nodesNamed(kPlaceholderName)) placeholder->setVisible(!isOpen(placeholder));
}

void TrophyView::placeOpenTrophies() {
    Size window = getApp()->getWindowSize();
    for (Node* trophy : nodesNamed(kTrophyName)) {
        TrophyEntry entry = TrophyManager::getInstance()->getTrophy(trophy->getTag());
        if (!entry.open) continue;
        // Only both values at zero mean never placed; (0, 40) is a real place.
        if (entry.x != 0 || entry.y != 0) {
            // A place saved at another window size (or edited) must not hide the trophy; the saved
            // value itself changes only when the child moves the trophy.
            placeInsideWindow(trophy, {static_cast<float>(entry.x), static_cast<float>(entry.y)});
            continue;
        }
        // Never placed: it stays at its spot on the shelf, which becomes its saved place.
        saveTrophyPosition(trophy);
        // The entry was copied before the save above, so this is the first placing of trophy 1. On
        // later visits its saved place leads into the branch above and no move head is added.
        if (entry.id == 1) {
            KivoEffectLayer::getInstance()->addMoveHead(trophy, Vec2{window.width / 2, window.height / 2});
        }
    }
}

bool TrophyView::onTouchBegan(Touch* touch, Event*) {
    m_startPoint = touch->getLocation();
    m_lastPoint = m_startPoint;
    // Forgets the trophy of an earlier drag, so that a touch that hits nothing leaves none
    // selected.
    setClickNode(nullptr);
    for (Node* trophy : nodesNamed(kTrophyName)) {
        // Trophies not won are hidden but still have nodes, so they are passed over here. Where
        // two open ones overlap, the first in child order is taken.
        if (!getIsClickNode(trophy, m_startPoint) || !isOpen(trophy)) continue;
        setClickNode(trophy);
        KivoEffectLayer::getInstance()->removeMoveHead();
        return true;
    }
    return false;
}

void TrophyView::onTouchMoved(Touch* touch, Event*) {
    Node* trophy = getClickNode();
    Node* parent = trophy ? trophy->getParent() : nullptr;
    if (!parent) return;
    Vec2 point = touch->getLocation();
    // Adds the finger's travel, measured in the parent's space, so the trophy keeps its offset
    // from the finger. In a parent scaled to 0.5, a travel of 10 changes the position by 20.
    Vec2 moved =
        trophy->getPosition() + parent->convertToNodeSpace(point) - parent->convertToNodeSpace(m_lastPoint);
    placeInsideWindow(trophy, moved);
    // Follows the finger even while the window's edge holds the trophy back, so the trophy moves
    // again as soon as the finger turns round.
    m_lastPoint = point;
}

void TrophyView::onTouchEnded(Touch*, Event*) {
    // Saved once per drag, since each save writes every stored key.
    if (Node* trophy = getClickNode()) saveTrophyPosition(trophy);
}
