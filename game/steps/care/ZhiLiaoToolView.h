#pragma once

#include <functional>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "game/ui/KivoViewInstance.h"
#include "game/ui/MoveToolView.h"

namespace engine {
class Touch;
}

class ZhiLiaoView;

// The burn step's tray, in two kinds told by KivoData's tool type: the first-aid tray (towel,
// tweezers, plaster, medicine bottle, cotton ball) and, once the close-up is open (tool type 2), the
// operation tray (pen, scalpel, medicine box, needle; gauze on page 2). Every tool but the first starts
// grey; a grey tool neither drags nor hops, and finishing a sub-step turns the next tool white.
class ZhiLiaoToolView : public MoveToolView {
public:
    KIVO_CREATE_FUNC(ZhiLiaoToolView)

    static constexpr const char* kFirstLayout = "1_tangshang_ui.csb";
    static constexpr const char* kOperationLayout = "1_tangshang_ui_0.csb";
    static constexpr int kOperationToolType = 2;
    // The colour of a tool that cannot be used yet.
    static constexpr engine::Color3B kGrey{100, 100, 100};

    // The running tray; null once it left the scene.
    static KivoViewInstance<ZhiLiaoToolView> ZhiLiaoToolViewInstance;

    void onRun() override;
    void onExit() override;
    bool onToolDropBegan(engine::Touch* touch) override;
    void onToolDropMoved(engine::Touch* touch) override;
    void onToolDropEnded(engine::Touch* touch) override;
    void onToolClick(engine::Touch* touch) override;
    // On the operation tray: arriving at page 2 after all 16 stitches unlocks the gauze.
    void onDecodePage() override;

    // The pen at `tip`: the next dot, or the closing marker once every dot is done.
    void onDecodeDian(const engine::Vec2& tip);
    // The scalpel at `tip`: the next marker, or the closing dot once every marker is cut.
    void onDecodeDian2(const engine::Vec2& tip);

    // A tool of a page group ("tool1", "tool2"), or null.
    engine::Node* getTool(const std::string& group, const std::string& name) const;
    // Usable exactly when white.
    static bool getIsWhite(const engine::Node* tool);
    // A grey tool turns white with a finish burst; a white one stays as it is.
    static void onTurnWhite(engine::Node* tool);

    int getNextDian() const { return m_nextDian; }
    int getNextDian2() const { return m_nextDian2; }
    int getChuangKeTieNum() const { return m_chuangKeTieNum; }

private:
    // The scene this tray works on: its parent.
    ZhiLiaoView* getScene() const;
    // Where a tip tool acts: up and left of the finger by `factor` of the dragged picture's size.
    engine::Vec2 getTip(engine::Touch* touch, float factor) const;
    // After `seconds`, on this tray's UI node (so it stops with the tray).
    void runLater(float seconds, std::function<void()> then);

    void onMaoJinMoved(engine::Touch* touch);
    void onMaoJinEnded();
    void onNieZiMoved(engine::Touch* touch);
    void onNieZiEnded();
    void onChuangKeTieMoved(engine::Touch* touch);
    void onChuangKeTieEnded();
    void onMianQiuMoved(engine::Touch* touch);
    void onMianQiuEnded();
    void onZhenMoved(engine::Touch* touch);
    void onYaoXiangClick();
    void onShaBuClick();
    void onUpClick();

    int m_nextDian = 1;
    int m_nextDian2 = 1;
    int m_chuangKeTieNum = 0;
};
