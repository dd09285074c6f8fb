#pragma once

#include <cstdint>

#include "game/core/KivoScreenManager.h"

// The screen switch of KivoScreenManager: a new trophy pre-empts it; otherwise it records the screen,
// clears the effect layer and the sounds and builds the new view, behind the loading cover when
// covered. KivoMain installs it at start-up.
class KivoSceneSwitcher : public KivoScreenManager::Switcher {
public:
    static KivoSceneSwitcher* getInstance();
    ~KivoSceneSwitcher() override;

    void changeScene(CURRENTSCENE scene, bool covered) override;
    void loadingCallBack() override;

    // True while a loading cover is up.
    bool isSwitching() const;

private:
    void runCoveredSequence(uint64_t generation);

    // Each request gets a new generation; a covered sequence builds its screen only when no later
    // request came in meanwhile, so rapid requests build the latest screen exactly once.
    uint64_t m_generation = 0;
};
