#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/SettingsStore.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/host/KivoSDKManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/store/KivoLockManager.h"
#include "game/ui/KivoListIconView.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {

// The game launched and at home, with a shelf of items on the dialog layer standing in for a list strip and a
// tool tray: icons by icon name and number, tools by node name and tag.
class StoreFixture : public GameFixture {
protected:
    StoreFixture() : GameFixture({360, 640}) {}

    void SetUp() override {
        GameFixture::SetUp();
        launch();
        // Home is up and its loading cover gone: the switch from the logo clears the dialog layer and
        // its cover takes every touch.
        advance(3.0);
        auto shelf = engine::Node::create();
        shelf->setName("shelf");
        m_shelf = shelf.get();
        KivoUiLayer::getInstance()->addChild(shelf);
    }

    // A 100 x 80 list icon on the shelf, with the lock rules applied as a list applies them.
    KivoListIconView* addIcon(const std::string& name, int number) {
        auto icon = KivoListIconView::create();
        icon->setIconName(name);
        icon->setIconNum(number);
        icon->setContentSize({100, 80});
        icon->setAnchorPoint({0.5f, 0.5f});
        icon->setPosition(180, 320);
        m_shelf->addChild(icon);
        KivoLockManager::getInstance()->addIconLock(icon.get());
        return icon.get();
    }

    engine::Node* addTool(const std::string& name, int tag) {
        auto tool = engine::Node::create();
        tool->setName(name);
        tool->setTag(tag);
        m_shelf->addChild(tool);
        return tool.get();
    }

    static void setVideoReady(bool ready) { KivoData::getInstance()->setRewardVideoSuccess(ready); }

    // The first dialog of that class on the dialog layer.
    template <class Dialog>
    static Dialog* dialog() {
        for (const auto& child : KivoUiLayer::getInstance()->getChildren())
            if (auto* found = dynamic_cast<Dialog*>(child.get())) return found;
        return nullptr;
    }

    static size_t bursts() {
        size_t n = 0;
        for (const auto& child : KivoEffectLayer::getInstance()->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get()))
                n += p->getFileName().find(KivoLockManager::kUnlockParticle) != std::string::npos;
        return n;
    }

    size_t chimes() const { return countEffect(*m_audio, KivoLockManager::kUnlockSound); }
    int storedCoins() { return app().settings().getIntegerForKey("coin", -1); }

    engine::Node* m_shelf = nullptr;
};

}  // namespace kivo::test
