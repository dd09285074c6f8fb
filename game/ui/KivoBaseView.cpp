/*
 * Wires a view to touch input and gives it shared helpers for hit tests, backdrops and sounds.
 * Creation binds the listener first and then lets the subclass build its content; entering the
 * scene starts the tick that counts towards the next permitted sound, and leaving stops it and
 * releases the instance slots. Hit tests refuse nodes that cannot be seen, then compare the touch
 * with the bounding box in the parent's coordinates.
 */
#include "game/ui/KivoBaseView.h"

#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoSoundManager.h"
#include "game/ui/KivoViewInstance.h"

bool KivoBaseView::init() {
    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    // The lambdas call the virtual handlers, so a subclass only overrides them and never touches
    // the listener. They capture a plain this, as the listener is handed to the view itself.
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    setTouchListener(std::move(listener), getTouchPriority());
    // Called from init() and not from the constructor, so the subclass override is the one that
    // runs.
    onRun();
    return true;
}

void KivoBaseView::onEnter() {
    if (hasEffectTick()) schedule([this](float dt) { updateEffect(dt); }, kEffectTickKey, 0.05f);
    engine::Node::onEnter();
}

void KivoBaseView::onExit() {
    unschedule(kEffectTickKey);
    releaseInstanceSlots();
    engine::Node::onExit();
}

void KivoBaseView::addInstanceSlot(KivoInstanceSlot* slot) {
    // A slot is recorded once however often it is added, so each is released once on exit.
    for (KivoInstanceSlot* held : m_instanceSlots) {
        if (held == slot) return;
    }
    m_instanceSlots.push_back(slot);
}

void KivoBaseView::releaseInstanceSlots() {
    for (KivoInstanceSlot* slot : m_instanceSlots) slot->releaseIf(this);
    m_instanceSlots.clear();
}

void KivoBaseView::updateEffect(float) { ++m_effectTick; }

// Declining by default lets touches pass on; a view that wants the later move and end events must
// override this and return true.
bool KivoBaseView::onTouchBegan(engine::Touch*, engine::Event*) { return false; }
void KivoBaseView::onTouchMoved(engine::Touch*, engine::Event*) {}
void KivoBaseView::onTouchEnded(engine::Touch*, engine::Event*) {}
void KivoBaseView::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    onTouchEnded(touch, event);
}

namespace {
// The null test comes first, so callers can pass the result of a failed child lookup directly.
bool isTouchable(const engine::Node* node) {
    return node && node->isVisible() && node->getOpacity() != 0 &&
           KivoScreenManager::getScreenNodeVisible(node);
}

// Bounding boxes are expressed in the parent's space, so the point must be converted there too. A
// node without a parent is tested against the point as given.
engine::Vec2 toParentSpace(const engine::Node* node, const engine::Vec2& point) {
    return node->getParent() ? node->getParent()->convertToNodeSpace(point) : point;
}
}  // namespace

bool KivoBaseView::getIsClickNode(engine::Node* node, const engine::Vec2& point) const {
    if (!isTouchable(node)) return false;
    engine::Rect box = node->getBoundingBox();
    // A box without area (a node at scale 0, not yet grown in) holds no point, not even its own corner.
    if (box.size.width <= 0 || box.size.height <= 0) return false;
    return box.containsPoint(toParentSpace(node, point));
}

engine::Node* KivoBaseView::getClickChild(engine::Node* parent, std::initializer_list<const char*> names,
                                          const engine::Vec2& point) const {
    if (!parent) return nullptr;
    for (const char* name : names) {
        engine::Node* child = parent->getChildByName(name);
        // Where children overlap, the order of the names decides which one wins, not the drawing
        // order.
        if (getIsClickNode(child, point)) return child;
    }
    return nullptr;
}

bool KivoBaseView::addUINode(const std::shared_ptr<engine::Node>& layout) {
    if (!layout) return false;
    // Only a plain pointer is kept here; the child list is what keeps the layout alive.
    setUINode(layout.get());
    addChild(layout);
    return true;
}

bool KivoBaseView::addUIBgNode(const std::shared_ptr<engine::Node>& backdrop) {
    if (!backdrop) return false;
    setUIBgNode(backdrop.get());
    addChild(backdrop);
    return true;
}

bool KivoBaseView::getIsClickNodeRect(engine::Node* node, const engine::Vec2& point, float size) const {
    if (!isTouchable(node)) return false;
    engine::Vec2 p = toParentSpace(node, point);
    // A point at (100, 50) with size 20 gives a square from 90 to 110 across and 40 to 60 up.
    engine::Rect square(p.x - size / 2, p.y - size / 2, size, size);
    return node->getBoundingBox().intersectsRect(square);
}

void KivoBaseView::onPlayEffect(const std::string& name) {
    // Ten ticks of 0.05 s must pass, which is 0.5 s. The count starts at 0, so a new view is also
    // silent for its first half second.
    if (m_effectTick <= 9) return;
    KivoSoundManager::getInstance()->onPlayEffect(name);
    m_effectTick = 0;
}

void KivoBaseView::addGrayLayer() {
    auto gray = engine::Sprite::create("common/hui.png");
    if (!gray) return;
    engine::Size window = getApp()->getWindowSize();
    engine::Size size = gray->getContentSize();
    gray->setPosition(window.width / 2, window.height / 2);
    // The axes are stretched separately to cover the window: a picture 64 wide in a window 1024
    // wide gets an x scale of 16. An empty picture would divide by zero.
    if (size.width > 0 && size.height > 0)
        gray->setScale(window.width / size.width, window.height / size.height);
    addChild(gray);
}

void KivoBaseView::changeGRAYNodeToWhite(engine::Node* node) {
    if (!node) return;
    auto whiten = [](engine::Node* n) {
        n->setColor(engine::Color3B::GRAY);
        n->runAction(engine::TintTo::create(0.5f, 255, 255, 255));
    };
    whiten(node);
    for (const auto& child : node->getChildren()) whiten(child.get());
}
