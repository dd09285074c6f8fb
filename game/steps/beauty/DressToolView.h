#pragma once

#include "game/ui/KivoViewInstance.h"
#include "game/ui/MoveToolView.h"

// The dress-up tray: three pages of category buttons that are only tapped; each opens its list. The
// shoes button also moves the third page down, out of the way of the girl's feet, until "up" brings
// it back.
class DressToolView : public MoveToolView {
public:
    KIVO_CREATE_FUNC(DressToolView)

    static constexpr int kPages = 3;
    static constexpr float kMoveSeconds = 0.5f;
    // Where the third page stands when it is out of the way, and at home.
    static constexpr float kThirdPageX = 1360.0f;
    static constexpr float kThirdPageDownY = -200.0f;

    void onRun() override;
    void onToolClick(engine::Touch* touch) override;

    static KivoViewInstance<DressToolView> DressToolViewInstance;

private:
    engine::Node* getThirdPage() const;
    engine::Node* getUpButton() const;
};
