/*
 * Launches balloons in two waves and plays a cheer, claiming touches meanwhile. The balloon part
 * is static and needs only a parent that belongs to an app; otherwise it does nothing.
 */
#include "game/app/StepEndView.h"

#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoSoundManager.h"

using namespace engine;

namespace {
constexpr float kLateStartSeconds = 0.8f;
}  // namespace

void StepEndView::addBalloons(Node* parent) {
    App* app = parent ? parent->getApp() : nullptr;
    if (!app) return;
    Size window = app->getWindowSize();
    float scale = 2.0f * KivoScreenManager::getInstance()->getScreenSmallScale();
    for (int i = 0; i < kBalloonCount; ++i) {
        // The picture and the column repeat every four balloons: i = 5 gives k = 2, so qiu2.png at
        // two fifths of the window width.
        int k = i % 4 + 1;
        auto balloon = Sprite::create("common/qiu" + std::to_string(k) + ".png");
        if (!balloon) continue;
        balloon->setName("qiu");
        balloon->setScale(scale);
        // Half the scaled height keeps a centred balloon just out of sight at both ends.
        float halfHeight = balloon->getContentSize().height * 0.5f * scale;
        float x = window.width / 5 * static_cast<float>(k);
        balloon->setPosition(x, -halfHeight);
        // A draw of 5 gives (5 + 10) / 10 = 1.5 s; the added 10 keeps the rise at 1 s or more.
        float seconds = static_cast<float>(app->random().next(20) + 10) / 10.0f;
        auto rise = MoveTo::create(seconds, {x, window.height + halfHeight});
        if (i < 4) {
            balloon->runAction(Sequence::create(rise, RemoveSelf::create()));
        } else {
            balloon->runAction(
                Sequence::create(DelayTime::create(kLateStartSeconds), rise, RemoveSelf::create()));
        }
        parent->addChild(balloon);
    }
}

void StepEndView::onRun() {
    addBalloons(this);
    KivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}

bool StepEndView::onTouchBegan(Touch*, Event*) { return true; }
