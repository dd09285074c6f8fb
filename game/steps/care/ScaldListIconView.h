#pragma once

#include "game/ui/KivoListIconView.h"

// A gauze of the burn step's list. Choosing it puts that gauze on the close-up and the hand, and
// offers the tray's "up" button that closes the close-up.
class ScaldListIconView : public KivoListIconView {
public:
    KIVO_CREATE_FUNC(ScaldListIconView)

    static constexpr const char* kIconName = "scald_shabu_icon";
    // The icon style of a gauze.
    static constexpr int kShaBuStyle = 1;

    void onClick() override;
};
