#pragma once

#include "game/ui/KivoListView.h"

// The burn step's list: the six gauzes in a strip along the bottom, which may also be pulled out.
class ScaldListView : public KivoListView {
public:
    KIVO_CREATE_FUNC(ScaldListView)

    static constexpr const char* kLayout = "scald_list.csb";
    static constexpr int kShaBuCount = 6;

    void onRun() override;
    // Fills the strip for `list` (ZHILIAO_LIST) and slides it in; only the gauze list has icons.
    void onAddList(int list);
};
