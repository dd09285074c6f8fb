#pragma once

#include "game/ui/KivoBaseView.h"

// The comic of how the girl got burnt: three panels arrive one after another, and the button bar's
// next button is offered 2.8 s after the comic starts.
class ManHua : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(ManHua)

    static constexpr const char* kBgLayout = "manhua_bg.csb";
    static constexpr const char* kLayout = "manhua.csb";

    void onRun() override;
    // The panels' arrival.
    void addManHua();
};
