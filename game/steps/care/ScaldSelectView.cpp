/*
 * Shows one child view at a time, first the comic and then the treatment, and keeps the current
 * stage in m_stage. onRun builds the comic; onDecodeNext reads the stage to decide whether to
 * build the treatment or end the step.
 */
#include "game/steps/care/ScaldSelectView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoStepBar.h"
#include "game/fx/KivoSoundManager.h"
#include "game/rewards/StepRewards.h"
#include "game/rewards/TrophyManager.h"
#include "game/steps/care/ManHua.h"
#include "game/steps/care/ZhiLiaoView.h"

using namespace engine;

void ScaldSelectView::onRun() { addManHua(); }

void ScaldSelectView::addManHua() {
    m_stage = kStageComic;
    removeAllChildren();
    if (auto comic = ManHua::create()) addChild(comic);
    KivoSoundManager::getInstance()->onPreloadEffect("jiandao.mp3");
}

void ScaldSelectView::addZhiLiao() {
    m_stage = kStageTreatment;
    removeAllChildren();
    if (auto treatment = ZhiLiaoView::create()) addChild(treatment);
    KivoSoundManager* sounds = KivoSoundManager::getInstance();
    sounds->onPreloadEffect("shua.mp3");
    sounds->onPreloadEffect("boli.mp3");
}

void ScaldSelectView::onDecodeNext() {
    if (m_stage == kStageComic) {
        addZhiLiao();
        return;
    }
    // Stage 0, before onRun has built the comic, has nothing to end, so the call does nothing.
    if (m_stage != kStageTreatment) return;
    KivoSoundManager* sounds = KivoSoundManager::getInstance();
    sounds->onPlayEffect("click_btn.mp3");
    StepRewards::onStepFinished(SCENE_SCALD);
    KivoStepBar::getInstance()->addStepEndView();
    sounds->onPlayEffect("hecai.mp3");
    // The trophy and the map wait kStepEndSeconds so the end view has its time on screen. The wait
    // runs as an action of this view.
    runAction(Sequence::create(DelayTime::create(KivoStepBar::kStepEndSeconds), CallFunc::create([] {
                                   TrophyManager::getInstance()->onOpenTrophy(kTrophy);
                                   KivoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
                               })));
}
