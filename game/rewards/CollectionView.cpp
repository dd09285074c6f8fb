/*
 * Fills the album layout with card pictures and runs the enlarging of a won card by touch. A
 * touch's start picks the click node, and its end acts on it: the close button removes the view, a
 * card goes to onShowCard or onHideCard. Which of the two depends on the layout itself, since the
 * presence of the child named kEnlargedName is the record that a card is up. The click node
 * therefore stays on that card until the callback in onHideCard clears it together with the copy
 * and the dim sheet.
 */
#include "game/rewards/CollectionView.h"

#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoSoundManager.h"
#include "game/rewards/CollectionManager.h"

using namespace engine;

namespace {
constexpr const char* kCardName = "card";
constexpr const char* kCloseName = "close";
constexpr const char* kDimName = "huiceng";
constexpr const char* kEnlargedName = "selectView";
constexpr float kEnlargedScale = 0.6f;
const Vec2 kEnlargedPosition{340, 440};
const Vec2 kDimPosition{340, 512};
constexpr uint8_t kReturning = 254;

// A card node's tag is its card id; an id the table does not know counts as closed, because
// getCollect then returns an entry with open false.
bool isOpen(const Node* card) { return CollectionManager::getInstance()->getCollect(card->getTag()).open; }

void addSparkle(Node* card) {
    auto sparkle = ParticleSystem::create("collect/kapian.plist");
    if (!sparkle) return;
    Size size = card->getContentSize();
    sparkle->setPosition(size.width / 2, size.height / 2);
    card->addChild(sparkle);
}
}  // namespace

std::vector<Node*> CollectionView::getCards() const {
    std::vector<Node*> cards;
    if (Node* ui = getUINode()) {
        for (const auto& child : ui->getChildren()) {
            if (child->getName() == kCardName) cards.push_back(child.get());
        }
    }
    return cards;
}

void CollectionView::onRun() {
    addGrayLayer();
    addUINode(KivoReaderManager::getInstance()->getNodeFromStudio680_1024("collect/collection.csb",
                                                                          ALIGN_BOTTOM, SCALE_SMALL));
    for (Node* card : getCards()) {
        auto* picture = dynamic_cast<Sprite*>(card);
        if (!picture) continue;
        // Closed cards share picture 0, while an open card with tag 7 gets card_7.png.
        picture->setTexture(isOpen(card) ? "collect/card_" + std::to_string(card->getTag()) + ".png"
                                         : std::string("collect/card_0.png"));
    }
    addSparkles();
}

void CollectionView::addSparkles() {
    std::vector<Node*> open;
    for (Node* card : getCards()) {
        if (isOpen(card)) open.push_back(card);
    }
    // Up to two open cards all sparkle, so the random pick below is reached with at least three
    // and its count is never 0.
    if (open.size() <= 2) {
        for (Node* card : open) addSparkle(card);
        return;
    }
    // Two picked at random, possibly the same one twice.
    long count = static_cast<long>(open.size());
    for (int i = 0; i < 2; ++i)
        addSparkle(open[static_cast<size_t>(getApp()->random().next(count))]);
}

bool CollectionView::onTouchBegan(Touch* touch, Event*) {
    Node* ui = getUINode();
    Node* clicked = getClickNode();
    // While a card is enlarged, the next touch is claimed so that its end puts the card back.
    if (ui && clicked && clicked->getName() == kCardName && ui->getChildByName(kEnlargedName)) return true;
    // Drops the choice of an earlier touch, so a touch that hits nothing leaves onTouchEnded
    // without a node to act on.
    setClickNode(nullptr);
    Vec2 point = touch->getLocation();
    if (ui && getIsClickNode(ui->getChildByName(kCloseName), point)) {
        setClickNode(ui->getChildByName(kCloseName));
        return true;
    }
    for (Node* card : getCards()) {
        // Closed cards are passed over, so they can be neither chosen nor enlarged, and they make
        // no click sound.
        if (!getIsClickNode(card, point) || !isOpen(card)) continue;
        setClickNode(card);
        KivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
        return true;
    }
    // The album takes every touch while it is open: a tap beside its cards, or meant for the map
    // underneath, does nothing. Letting it through would start a step behind the album.
    return true;
}

void CollectionView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    if (!clicked) return;
    if (clicked->getName() == kCloseName) {
        // Nothing may follow this but the return, as leaving the parent can end the view's life.
        removeFromParent();
        return;
    }
    Node* ui = getUINode();
    if (!ui || clicked->getName() != kCardName) return;
    Node* enlarged = ui->getChildByName(kEnlargedName);
    if (!enlarged) {
        onShowCard(clicked);
    } else if (enlarged->getOpacity() == 255) {
        onHideCard(clicked);
    }
}

void CollectionView::onShowCard(Node* card) {
    Node* ui = getUINode();
    auto* picture = dynamic_cast<Sprite*>(card);
    if (!ui || !picture) return;
    Size window = getApp()->getWindowSize();
    if (auto dim = Sprite::create("common/hui.png")) {
        Size size = dim->getContentSize();
        // The scale below divides by the picture's size, so an empty picture keeps the scale it
        // has.
        if (size.width > 0 && size.height > 0) {
            dim->setScale(2 * window.width / size.width * ui->getScaleX(),
                          2 * window.height / size.height * ui->getScaleY());
        }
        dim->setPosition(kDimPosition);
        ui->addChild(dim, 0, kDimName);
    }
    // The card is hidden and a copy moves in its place. The card itself keeps its position and
    // scale, which onHideCard later reads as the way back.
    card->setVisible(false);
    auto enlarged = Sprite::createWithTexture(picture->getTexture());
    if (!enlarged) return;
    enlarged->setPosition(card->getPosition());
    enlarged->setScale(card->getScaleX(), card->getScaleY());
    ui->addChild(enlarged, 0, kEnlargedName);
    enlarged->runAction(Spawn::create(MoveTo::create(kZoomSeconds, kEnlargedPosition),
                                      ScaleTo::create(kZoomSeconds, kEnlargedScale)));
}

void CollectionView::onHideCard(Node* card) {
    Node* ui = getUINode();
    Node* enlarged = ui ? ui->getChildByName(kEnlargedName) : nullptr;
    if (!enlarged) return;
    // Anything but 255 marks the card as on its way back: further taps are ignored.
    enlarged->setOpacity(kReturning);
    enlarged->runAction(Spawn::create(MoveTo::create(kZoomSeconds, card->getPosition()),
                                      ScaleTo::create(kZoomSeconds, card->getScaleX(), card->getScaleY())));
    // The sequence runs on the view and not on the copy, because its callback removes the copy.
    // Its delay equals the zoom time, so the card reappears as the copy arrives; until then the
    // click node stays set and new touches are claimed without effect.
    runAction(Sequence::create(DelayTime::create(kZoomSeconds), CallFunc::create([this, card] {
                                   card->setVisible(true);
                                   setClickNode(nullptr);
                                   if (Node* layout = getUINode()) {
                                       layout->removeChildByName(kEnlargedName);
                                       layout->removeChildByName(kDimName);
                                   }
                               })));
}
