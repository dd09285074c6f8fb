#pragma once

#include "game/core/KivoScene.h"

namespace engine {
class Node;
}

// The current screen and the scales that fit the 680 x 1024 artwork to the window. The switch itself
// knows every screen of the game, so the app provides it (setSwitcher) and this class stays at the
// bottom of the game.
class KivoScreenManager {
public:
    // Performs a switch: pre-emption by a new trophy, tear-down, cover, building the new view.
    class Switcher {
    public:
        virtual ~Switcher() = default;
        virtual void changeScene(CURRENTSCENE scene, bool covered) = 0;
        virtual void loadingCallBack() = 0;
    };

    static KivoScreenManager* getInstance();

    static constexpr float kDesignWidth = 680.0f;
    static constexpr float kDesignHeight = 1024.0f;

    // The app installs its switcher at start-up; a switcher that goes first takes itself out.
    void setSwitcher(Switcher* switcher) { m_switcher = switcher; }
    Switcher* getSwitcher() const { return m_switcher; }

    // Switches to `scene`; covered switches tear down and build behind the loading cover over 1.2 s.
    // Without a switcher only the current screen is recorded.
    void changeScene(CURRENTSCENE scene, bool covered);
    // Builds the current screen's view (after the button bar adapted to it).
    void loadingCallBack();
    CURRENTSCENE getCurrentScene() const { return m_currentScene; }
    // Only the switcher records the screen, before it tears the old one down.
    void setCurrentScene(CURRENTSCENE scene) { m_currentScene = scene; }

    float getScreenBigScale() const;
    float getScreenSmallScale() const;
    float getScreenFullScaleX() const;
    float getScreenFullScaleY() const;
    float getScreenBigScale680_1024() const { return getScreenBigScale(); }
    float getScreenSmallScale680_1024() const { return getScreenSmallScale(); }
    float getScreenFullScaleX680_1024() const { return getScreenFullScaleX(); }
    float getScreenFullScaleY680_1024() const { return getScreenFullScaleY(); }
    static float getScreenNodeScaleX(const engine::Node* node);
    static float getScreenNodeScaleY(const engine::Node* node);
    // False when any ancestor is invisible; the node's own visibility is not looked at.
    static bool getScreenNodeVisible(const engine::Node* node);
    bool getOffsetMoveUp() const;

private:
    CURRENTSCENE m_currentScene = SCENE_NONE;
    Switcher* m_switcher = nullptr;
};
