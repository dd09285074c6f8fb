#pragma once

#include <cstdint>

namespace engine {
class Node;
}

enum CURRENTSCENE {
    SCENE_NONE = 0,
    SCENE_LOGO = 1,
    SCENE_HOME = 2,
    SCENE_MAP = 3,
    SCENE_SCALD = 4,
    SCENE_SPRAIN = 5,
    SCENE_MASK = 6,
    SCENE_MAKEUP = 7,
    SCENE_DRESS = 8,
    SCENE_SHOW = 13,
    SCENE_TROPHY = 14,
};

enum ALIGNTYPE {
    ALIGN_NONE = 1,
    ALIGN_CENTER = 2,
    ALIGN_BOTTOM_LEFT = 3,
    ALIGN_TOP_LEFT = 4,
    ALIGN_LEFT = 5,
    ALIGN_TOP = 6,
    ALIGN_BOTTOM_RIGHT = 7,
    ALIGN_TOP_RIGHT = 8,
    ALIGN_RIGHT = 9,
    ALIGN_BOTTOM = 10,
};

enum SCALETYPE {
    SCALE_NONE = 1,
    SCALE_BIG = 2,
    SCALE_SMALL = 3,
    SCALE_FULL = 4,
    SCALE_FULL_X = 5,
    SCALE_FULL_Y = 6,
};

// Performs every screen switch behind the loading cover and computes the scales that fit the
// 680 x 1024 artwork to the window.
class KivoScreenManager {
public:
    static KivoScreenManager* getInstance();

    static constexpr float kDesignWidth = 680.0f;
    static constexpr float kDesignHeight = 1024.0f;

    // Switches to `scene`; covered switches tear down and build behind the loading cover over 1.2 s.
    void changeScene(int scene, bool covered);
    // Builds the current screen's view (after the button bar adapted to it).
    void loadingCallBack();
    int getCurrentScene() const { return m_currentScene; }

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

    // True while a loading cover is up.
    bool isSwitching() const;

private:
    void runCoveredSequence(uint64_t generation);

    int m_currentScene = SCENE_NONE;
    // Each request gets a new generation; a covered sequence builds its screen only when no later
    // request came in meanwhile, so rapid requests build the latest screen exactly once.
    uint64_t m_generation = 0;
};
