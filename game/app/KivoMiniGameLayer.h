#pragma once

#include <memory>
#include <string>

#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"

// The top root layer: a running mini game, which hides the other layers while it runs.
class KivoMiniGameLayer : public engine::Layer {
public:
    static KivoMiniGameLayer* getInstance();

    void addMiniGame(const std::shared_ptr<engine::Node>& node);
    void removeMiniGame(engine::Node* node);
    void addParticle(const std::string& file, const engine::Vec2& position);
    void addParticle(const std::string& file, engine::Node* node);
    bool getBannerWasShown() const { return m_bannerWasShown; }

private:
    void setOtherLayersVisible(bool visible);

    bool m_bannerWasShown = false;
};
