/*
 * Declares the singleton layer that other game code calls to put visuals on top of the scene.
 * Particle files are placed at a point or at a node, while hint pointers are put up by an add call
 * and taken down by the remove call of the same kind. The screen-star flag is the only state
 * declared here; it starts off and is reached through virtual accessors.
 */
#pragma once

#include <memory>
#include <string>

#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"
#include "game/core/KivoPointerTypes.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The topmost game layer: dragged pictures, particle bursts, twinkling stars and hint pointers.
class KivoEffectLayer : public engine::Layer {
public:
    static KivoEffectLayer* getInstance();

    static constexpr const char* kClickHead = "click_head";
    static constexpr const char* kMoveHead = "move_head";
    static constexpr const char* kCircleHead = "circle_head";
    static constexpr const char* kInstructHead = "instruct_head";
    // Lower numbers are asked first: the photo frame, at -4, gets a touch before this layer at -2.
    static constexpr int kTouchPriority = -2;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual bool getIsScreenStar() const { return m_isScreenStar; }
    virtual void setIsScreenStar(bool on) { m_isScreenStar = on; }

    // Claims a new touch only while a dragged picture is on the layer.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void update(float dt) override;
    void addScreenStar();

    void addParticle(const std::string& fileName, const engine::Vec2& point);
    void addParticle(const std::string& fileName, engine::Node* node);

    void addClickHead(engine::Node* node, HEADPOSITION position);
    void removeClickHead();
    void addMoveHead(const engine::Vec2& from, const engine::Vec2& to);
    void addMoveHead(engine::Node* node, const engine::Vec2& to);
    void addMoveHead(engine::Node* from, engine::Node* to);
    void addMoveHead(engine::Node* node);
    void removeMoveHead();
    void addCricleHead(engine::Node* node);
    void removeCricleHead();
    void addInstructHead(engine::Node* node, HEADPOSITION position, HEADMOVE move, bool offset);
    void removeInstructHead();

    // Static, so a node's position can be asked for without a layer instance.
    static engine::Vec2 worldPositionOf(const engine::Node* node);

private:
    static constexpr const char* kUpdateKey = "KivoEffectLayer::update";

    bool m_isScreenStar = false;
};
