#pragma once

#include <memory>
#include <string>

#include "game/steps/beauty/SaveFaceView.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

class ScaldListView;

// The step's lists; -1 is none.
enum ZHILIAO_LIST {
    ZHILIAO_LIST_NONE = -1,
    ZHILIAO_LIST_SHABU = 1,  // the gauzes
};

// The burn treatment's character view: the girl with her scalded forearm, her expression, the
// close-up of the burn (opened by a tap on the medicated hand) with its outline, the shard dish,
// the gauze list and the drag of the new skin onto the wound. The trays (ZhiLiaoToolView) work on
// its nodes; it reaches the running tray through ZhiLiaoToolView::ZhiLiaoToolViewInstance.
class ZhiLiaoView : public SaveFaceView {
public:
    KIVO_CREATE_FUNC(ZhiLiaoView)

    static constexpr const char* kLayout = "1_tangshang.csb";
    static constexpr const char* kBgLayout = "1_tangshang_bj.csb";
    static constexpr const char* kNewSkinPicture = "pd_1_tangshang/pd_tangshang/pd_pi_xin.png";
    static constexpr int kDotCount = 12;
    static constexpr int kStitchCount = 16;

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The layout's start state, whatever the file says: in pain, the close-up shut, no care layers,
    // stitches or hints shown, the sweat dripping, the dots hidden and the outline not drawn.
    void onInit();
    // Shows the one expression of "face" named `name`.
    void onBiaoQing(const std::string& name);
    // The outline's dots pop up one after another (0.2 s apart by tag).
    void addDian();
    // Brings the shard dish in (0.5 s) or sends it off the right edge.
    void addTuoPan(bool show);
    // Shows `list`, or closes it when it is the one shown.
    void onAddList(int list);

    ScaldListView* getListView() const { return m_listView.get(); }
    int getCurrentList() const { return m_currentList; }
    // No gauze on the hand yet.
    bool getIsNoShaBu() const;

private:
    // The end of the close-up's zoom: the dots, and the operation tray in place of the first.
    void onOpenOperation();

    std::shared_ptr<ScaldListView> m_listView;
    int m_currentList = ZHILIAO_LIST_NONE;
    bool m_closeUpOpened = false;
};
