/*
 * Creates a skeletal view, starts its animation, then scales it and places it in the window. The
 * scale has to be applied before the placement, because the top and bottom positions are computed
 * from it.
 */
#include "game/ui/KivoDragonBonesManager.h"

#include "engine/app/App.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoSingleton.h"
#include "game/ui/DragonBonesView.h"

namespace {
// Half the design height: the animation is centred on its origin.
constexpr float kHalfDesignHeight = 512.0f;
}  // namespace

KivoDragonBonesManager* KivoDragonBonesManager::getInstance() {
    return kivoSingleton<KivoDragonBonesManager>();
}

std::shared_ptr<engine::Node> KivoDragonBonesManager::getActionNodeFromDragonBones(
    const std::string& skeleton, const std::string& atlas, ALIGNTYPE align, SCALETYPE scale, int times) {
    std::shared_ptr<DragonBonesView> view = DragonBonesView::create();
    if (!view) return nullptr;
    view->addDragonBonesAnimate(skeleton, atlas, times);

    // The same scales as a loaded layout; the placement rules differ (see below).
    KivoReaderManager::applyScale(*view, scale);

    view->setPosition(0, 0);
    engine::Size window = engine::App::current()->getWindowSize();
    // Read back after scaling, since the half height used below must match the size on screen.
    float s = view->getScaleY();
    switch (align) {
        case ALIGN_CENTER: view->setPosition(window.width / 2, window.height / 2); break;
        // In a window 1136 high, scale 1 puts the origin at 1136 - 512 = 624; at the bottom, scale
        // 0.5 puts it at 256.
        case ALIGN_TOP: view->setPosition(window.width * 0.5f, window.height - s * kHalfDesignHeight); break;
        case ALIGN_BOTTOM: view->setPosition(window.width * 0.5f, s * kHalfDesignHeight); break;
        // Other alignments keep the origin at (0, 0).
        default: break;
    }
    return view;
}
