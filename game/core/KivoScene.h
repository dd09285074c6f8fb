#pragma once

// The screens of the game, as KivoScreenManager::changeScene takes them. Values 9 to 12 build no
// view.
enum CURRENTSCENE {
    SCENE_NONE = 0,  // before the first switch
    SCENE_LOGO = 1,
    SCENE_HOME = 2,
    SCENE_MAP = 3,
    SCENE_SCALD = 4,
    SCENE_SPRAIN = 5,
    SCENE_MASK = 6,
    SCENE_MAKEUP = 7,
    SCENE_DRESS = 8,
    // No view is built for it, but the button bar treats it as a step with a next button.
    SCENE_STEP_WITHOUT_VIEW = 10,
    SCENE_SHOW = 13,
    SCENE_TROPHY = 14,
};
