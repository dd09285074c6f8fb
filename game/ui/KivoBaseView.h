#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/scene/Node.h"

class KivoInstanceSlot;

namespace engine {
class Event;
class Touch;
class TouchListener;
}  // namespace engine

// Gives a view class its create(): make the node, run init() (and so onRun()), or null on failure.
#define KIVO_CREATE_FUNC(Type) \
    static std::shared_ptr<Type> create() { return engine::makeNode<Type>(); }

// The root of every screen, panel, dialog and tool tray: its own swallowing touch listener, bound to
// the onTouch* virtuals and asked at getTouchPriority() while the view runs; a 0.05 s tick that
// throttles repeated sounds; the click / UI / UI background nodes and the hit tests every touch
// handler uses.
class KivoBaseView : public engine::Node {
public:
    KIVO_CREATE_FUNC(KivoBaseView)

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual void updateEffect(float dt);
    // Builds the view's content; runs once, from init().
    virtual void onRun() {}
    virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // A cancelled touch is handled as an ended one.
    virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);

    virtual engine::Node* getClickNode() const { return m_clickNode; }
    virtual void setClickNode(engine::Node* node) { m_clickNode = node; }
    virtual engine::Node* getUINode() const { return m_uiNode; }
    virtual void setUINode(engine::Node* node) { m_uiNode = node; }
    virtual engine::Node* getUIBgNode() const { return m_uiBgNode; }
    virtual void setUIBgNode(engine::Node* node) { m_uiBgNode = node; }

    // Visible, not fully transparent, every ancestor visible, and the point (screen space) inside
    // the node's bounding box.
    bool getIsClickNode(engine::Node* node, const engine::Vec2& point) const;
    // The same preconditions; a square of side `size` centred on the point meets the bounding box.
    bool getIsClickNodeRect(engine::Node* node, const engine::Vec2& point, float size) const;
    // The first of `names`, in that order, among the children of `parent` that the point hits; null
    // when none does or there is no parent.
    engine::Node* getClickChild(engine::Node* parent, std::initializer_list<const char*> names,
                                const engine::Vec2& point) const;

    // Adds a loaded layout as the view's UI node (or UI background node); false, with nothing added,
    // for a layout that could not be loaded.
    bool addUINode(const std::shared_ptr<engine::Node>& layout);
    bool addUIBgNode(const std::shared_ptr<engine::Node>& backdrop);

    // Plays the effect at most once per 0.5 s of this view's tick.
    void onPlayEffect(const std::string& name);
    // A grey full-window backdrop for modal panels.
    void addGrayLayer();
    // Marks a greyed tool (and its direct children) as usable: grey tinted to white in 0.5 s.
    void changeGRAYNodeToWhite(engine::Node* node);

    int getEffectTick() const { return m_effectTick; }

    // A class-level pointer now holds this view; it is let go when the view leaves the scene.
    void addInstanceSlot(KivoInstanceSlot* slot);

protected:
    static constexpr const char* kEffectTickKey = "KivoBaseView::updateEffect";
    // Where the view's listener is asked: scene-graph priority, or a fixed one for views that must be
    // asked before the scene (dialogs, lists, the photo frame, the loading cover). Read once, by init().
    virtual int getTouchPriority() const { return engine::Node::kSceneGraphPriority; }
    // Whether entering starts the effect tick; without it onPlayEffect never plays.
    virtual bool hasEffectTick() const { return true; }

private:
    // Lets go of every class-level pointer that still holds this view; part of every view's exit.
    void releaseInstanceSlots();

    int m_effectTick = 0;
    engine::Node* m_clickNode = nullptr;
    engine::Node* m_uiNode = nullptr;
    engine::Node* m_uiBgNode = nullptr;
    std::vector<KivoInstanceSlot*> m_instanceSlots;
};
