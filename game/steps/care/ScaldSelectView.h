#pragma once

#include "game/ui/KivoBaseView.h"

// The burn step's screen: the comic first, then (on the bar's next button) the treatment, and at its
// end (the next button again) the balloons, trophy 1 and the map.
class ScaldSelectView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(ScaldSelectView)

    static constexpr int kStageComic = 1;
    static constexpr int kStageTreatment = 2;
    static constexpr int kTrophy = 1;

    void onRun() override;
    void addManHua();
    void addZhiLiao();
    // The bar's next button on this screen: from the comic to the treatment, or the step's end.
    void onDecodeNext();

    int getStage() const { return m_stage; }

private:
    int m_stage = 0;
};
