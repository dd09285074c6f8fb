/*
 * Plays ready-made feedback on a node: a scale pulse, or a randomly picked particle burst with a
 * chime. The bursts go through KivoEffectLayer and the chime through KivoSoundManager, so the
 * chime is silent while the music switch is off.
 */
#include "game/fx/KivoEffectManager.h"

#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "game/core/KivoSingleton.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"

using namespace engine;

KivoEffectManager* KivoEffectManager::getInstance() { return kivoSingleton<KivoEffectManager>(); }

void KivoEffectManager::playBigToSmall(Node* node, std::function<void()> done) {
    if (!node) return;
    float s = node->getScale();
    // The current scale counts as the resting one, so the node should not be in mid-pulse: 1.0
    // goes to 1.2 and back.
    node->runAction(Sequence::create({
        EaseBackOut::create(ScaleTo::create(0.2f, s * 1.2f)),
        EaseBackOut::create(ScaleTo::create(0.2f, s)),
    }));
    // Runs beside the pulse; 0.4 s is the sum of its two halves, so change them together.
    if (done) node->runAction(Sequence::create({DelayTime::create(0.4f), CallFunc::create(std::move(done))}));
}

void KivoEffectManager::addDressUpPar(Node* node) {
    // The + 1 makes file numbers start at 1: a draw of 0 picks sanhua1.plist.
    std::string file = "sanhua" + std::to_string(engine::App::current()->random().next(3) + 1) + ".plist";
    KivoEffectLayer::getInstance()->addParticle(file, node);
    KivoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

void KivoEffectManager::addFinishedPar(Node* node) {
    std::string file = "wancheng" + std::to_string(engine::App::current()->random().next(4) + 1) + ".plist";
    KivoEffectLayer::getInstance()->addParticle(file, node);
    KivoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}
