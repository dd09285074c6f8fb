#pragma once

#include "game/ui/KivoListIconView.h"

// One entry of the makeup list: choosing it stores the colour or style and applies it (eye colour,
// hair, ornament, earrings) or readies the brush that paints it (the face parts).
class MakeUpListIconView : public KivoListIconView {
public:
    KIVO_CREATE_FUNC(MakeUpListIconView)

    void onClick() override;
};
