#pragma once

#include <memory>

#include "game/steps/beauty/SaveFaceView.h"

class DressListView;

// The dress-up step: the girl with her made-up face and her saved outfit, the category tray below
// her and the list of the chosen category beside her. Winning its trophy is part of building it.
class DressView : public SaveFaceView {
public:
    KIVO_CREATE_FUNC(DressView)

    static constexpr int kTrophy = 4;

    void onRun() override;
    // Every touch that reaches the screen stops here.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Opens (or refills) the list of a DRESS_LIST value.
    void onAddList(int list);
    DressListView* getListView() const { return m_listView.get(); }

private:
    std::shared_ptr<DressListView> m_listView;
};
