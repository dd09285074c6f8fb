#pragma once

#include <memory>

#include "engine/scene/Layer.h"

// The root layer for dialogs.
class KivoUiLayer : public engine::Layer {
public:
    static KivoUiLayer* getInstance();

    // Adds a dialog that must not sit under the banner: hides the banner while it is shown.
    void addHideBannerUI(const std::shared_ptr<engine::Node>& node);
    // Removes that dialog and shows the banner again if it was shown before.
    void removeHideBannerUI(engine::Node* node);
    bool getBannerWasShown() const { return m_bannerWasShown; }

private:
    bool m_bannerWasShown = false;
};
