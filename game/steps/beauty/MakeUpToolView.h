#pragma once

#include <string>

#include "game/ui/KivoViewInstance.h"
#include "game/ui/MoveToolView.h"

// The makeup tray: five pages of brushes and colour boxes. A tap opens the list of a tool's
// category; the six painting brushes paint the chosen colour onto their face part while dragged, and
// the three care brushes are only dragged around with a trail of sparkles.
class MakeUpToolView : public MoveToolView {
public:
    KIVO_CREATE_FUNC(MakeUpToolView)

    static constexpr int kPages = 5;
    static constexpr const char* kTipName = "flag";

    // The tray of the running makeup step.
    static KivoViewInstance<MakeUpToolView> MakeUpToolViewInstance;

    void onRun() override;
    void onExit() override;
    void onInit() {}
    void onToolClick(engine::Touch* touch) override;
    bool onToolDropBegan(engine::Touch* touch) override;
    void onToolDropMoved(engine::Touch* touch) override;
    void onToolDropEnded(engine::Touch* touch) override;
    void onDropEndCallBack(engine::Touch* touch) override;

    // The first tool named `name` shows the colour now chosen on its tip and hops until used.
    void addForeverJumpTool(const std::string& name);
};
