#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {

// The game launched, with helpers to reach the reward screens and read what they show.
//
// The window is small (the shape of 720 x 1280) because every frame is drawn and these tests run
// many seconds of game time. The first switch after launch supersedes the logo, so the screens are
// reached without passing through the logo and home.
class RewardsFixture : public GameFixture {
protected:
    explicit RewardsFixture(engine::Size window = {360, 640}) : GameFixture(window) {}

    void SetUp() override {
        GameFixture::SetUp();
        launch();
    }

    // A covered switch to `scene`, waited for until its view is built (1.1 s) and the cover has gone.
    template <class View>
    View* enter(CURRENTSCENE scene) {
        KivoScreenManager::getInstance()->changeScene(scene, true);
        advance(1.2);
        return dynamic_cast<View*>(KivoMainLayer::getInstance()->getUINode());
    }

    // An uncovered switch: the view is built at once. Any cover still up keeps taking touches.
    template <class View>
    View* show(CURRENTSCENE scene) {
        KivoScreenManager::getInstance()->changeScene(scene, false);
        return dynamic_cast<View*>(KivoMainLayer::getInstance()->getUINode());
    }

    // How many times an effect was started, by its name under the search paths.
    size_t played(const std::string& name) const {
        size_t n = 0;
        for (const std::string& path : m_audio->effectsPlayed()) {
            n += path == name || (path.size() > name.size() &&
                                  path.compare(path.size() - name.size(), name.size(), name) == 0 &&
                                  path[path.size() - name.size() - 1] == '/');
        }
        return n;
    }

    // The particle systems made from `file` that are children of `parent`.
    static std::vector<engine::ParticleSystem*> particlesOf(const engine::Node* parent,
                                                            const std::string& file) {
        std::vector<engine::ParticleSystem*> found;
        for (const auto& child : parent->getChildren()) {
            auto* system = dynamic_cast<engine::ParticleSystem*>(child.get());
            if (system && system->getFileName() == file) found.push_back(system);
        }
        return found;
    }

    static std::vector<engine::ParticleSystem*> effectParticles(const std::string& file) {
        return particlesOf(KivoEffectLayer::getInstance(), file);
    }

    static engine::Vec2 worldOf(const engine::Node* node) { return KivoEffectLayer::worldPositionOf(node); }

    static engine::Rect worldBox(const engine::Node* node) { return node->getWorldBox(); }

    static engine::Vec2 centreOf(const engine::Node* node) {
        engine::Rect box = worldBox(node);
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }

    void tapNode(const engine::Node* node) {
        engine::Vec2 c = centreOf(node);
        test().tap(c.x, c.y);
    }
};

}  // namespace kivo::test
