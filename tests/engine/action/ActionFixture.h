#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/action/Action.h"
#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::test {

// A headless App on the fixed 1/60 s clock with a running scene, and helpers to run frames and
// to find the frame an action finishes on.
class ActionFixture : public ::testing::Test {
protected:
    ActionFixture() : m_owned(App::create(config())), m_app(*m_owned) { m_app.runWithScene(Scene::create()); }

    static AppConfig config() {
        AppConfig cfg;
        cfg.headless = true;
        cfg.windowSize = {64, 64};
        return cfg;
    }

    Scene& scene() { return *m_app.getRunningScene(); }

    // A node in the running scene, at a position.
    std::shared_ptr<Node> addNode(Vec2 position = {}) {
        auto node = Node::create();
        node->setPosition(position);
        scene().addChild(node);
        return node;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) m_app.frame(static_cast<float>(App::kFixedStep));
    }

    // The number of the frame now being (or last) run, counted from the App's start.
    int frameNumber() const { return static_cast<int>(m_app.frameCount()); }

    // Runs frames until `node` has no running action and returns how many ran (-1 after `limit`).
    int framesUntilIdle(const Node& node, int limit = 2000) {
        for (int n = 1; n <= limit; ++n) {
            frames(1);
            if (node.getNumberOfRunningActions() == 0) return n;
        }
        return -1;
    }

    std::unique_ptr<App> m_owned;

    App& m_app;
};

}  // namespace engine::test
