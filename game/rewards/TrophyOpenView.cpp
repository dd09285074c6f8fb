/*
 * Sets up the whole celebration in onRun: it shows the trophy node whose tag is the waiting id,
 * hides the other trophies, and starts the pop-up, the turning rays and the timer that leaves for
 * the trophy room. These run as separate actions; the end of the pop-up makes the rays visible.
 */
#include "game/rewards/TrophyOpenView.h"

#include <memory>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/ParticleSystem.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoSoundManager.h"
#include "game/rewards/TrophyManager.h"

using namespace engine;

void TrophyOpenView::onRun() {
    addGrayLayer();
    addUINode(
        KivoReaderManager::getInstance()->getNodeFromStudio("jiangbei_open.csb", ALIGN_CENTER, SCALE_SMALL));
    Node* ui = getUINode();
    Node* guang = ui ? ui->getChildByName("guang") : nullptr;
    TrophyManager* trophies = TrophyManager::getInstance();
    int id = trophies->getNewOpenTrophy();
    if (ui) {
        // A copy: the confetti joins the same children.
        std::vector<std::shared_ptr<Node>> children = ui->getChildren();
        for (const auto& child : children) {
            if (child->getName() != "jiangbei") continue;
            Node* trophy = child.get();
            bool won = trophy->getTag() == id;
            trophy->setVisible(won);
            if (!won) continue;
            KivoSoundManager::getInstance()->onPlayEffect("sanhua.mp3");
            if (auto confetti = ParticleSystem::create("sanhua1.plist")) {
                confetti->setPosition(trophy->getPosition());
                ui->addChild(confetti);
            }
            // Grows from nothing to full size in 0.5 s, then swings between 1.2 and 0.8, one
            // second each way, for as long as the node lives.
            trophy->setScale(0.0f);
            trophy->runAction(Sequence::create({
                EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)),
                CallFunc::create([guang, trophy] {
                    if (guang) guang->setVisible(true);
                    trophy->runAction(RepeatForever::create(
                        Sequence::create(EaseBackOut::create(ScaleTo::create(1.0f, 1.2f)),
                                         EaseBackOut::create(ScaleTo::create(1.0f, 0.8f)))));
                }),
            }));
        }
    }
    // The win counts as celebrated from here on: until another trophy opens, getIsNewOpenTrophy
    // returns false. The loop above worked on its own copy of the id.
    trophies->setNewOpenTrophy(0);
    if (guang) {
        guang->setVisible(false);
        // A full turn takes 2 s. 360 and 0 degrees look alike, so the reset makes no visible jump
        // and each round starts as the first did.
        guang->runAction(RepeatForever::create(Sequence::create({
            RotateTo::create(1.0f, 180.0f),
            RotateTo::create(1.0f, 360.0f),
            CallFunc::create([guang] { guang->setRotation(0.0f); }),
        })));
    }
    KivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
    // Runs on the view and not on the trophy, so the trophy room opens even when the layout or the
    // matching node is missing.
    runAction(Sequence::create(DelayTime::create(kShowSeconds), CallFunc::create([] {
                                   KivoScreenManager::getInstance()->changeScene(SCENE_TROPHY, true);
                               })));
}

bool TrophyOpenView::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
