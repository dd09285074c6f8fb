#pragma once

#include "game/steps/beauty/MakeUpListView.h"
#include "game/steps/beauty/SaveFaceView.h"

// The makeup step: the girl's face close up with its tray of brushes and boxes and its list of
// colours and styles. Painted layers stay on the face until a resetter or the tray's exit clears them.
class MakeUpView : public SaveFaceView {
public:
    KIVO_CREATE_FUNC(MakeUpView)

    static constexpr const char* kFaceName = "face";
    static constexpr const char* kCreamName = "hushoushuang";
    static constexpr const char* kCreamRubbedName = "hushoushuangtumo";

    void onRun() override;
    // The view takes every touch; a move over the hand cream rubs it in.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    virtual int getCurrentList() const { return m_currentList; }
    virtual void setCurrentList(int list) { m_currentList = list; }

    void onInit() {}
    // Shows the list of `list`; a second call for the eye-colour list closes it instead.
    void onAddList(int list);

    // Each puts its face part's base picture back and erases the paint on that layer.
    void addMeiMao();
    void addJieMao();
    void addSaiHong();
    void addKouhong();
    void addYanYing();
    void addYanXian();

    MakeUpListView* getListView() const { return m_listView; }

private:
    void resetFacePart(const char* part, const char* basePicture);

    MakeUpListView* m_listView = nullptr;  // a child of this view
    int m_currentList = -1;
};
