/*
 * Computes how far the 680 x 1024 artwork must stretch for the current window and passes screen
 * switches on to the installed switcher. The ratios are worked out from the window size on each
 * call, not stored, so they need a running app.
 */
#include "game/core/KivoScreenManager.h"

#include <algorithm>

#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "game/core/KivoSingleton.h"

namespace {
engine::Size windowSize() { return engine::App::current()->getWindowSize(); }
}  // namespace

KivoScreenManager* KivoScreenManager::getInstance() { return kivoSingleton<KivoScreenManager>(); }

float KivoScreenManager::getScreenFullScaleX() const { return windowSize().width / kDesignWidth; }
float KivoScreenManager::getScreenFullScaleY() const { return windowSize().height * (1.0f / kDesignHeight); }
float KivoScreenManager::getScreenBigScale() const {
    return std::max(getScreenFullScaleX(), getScreenFullScaleY());
}
float KivoScreenManager::getScreenSmallScale() const {
    return std::min(getScreenFullScaleX(), getScreenFullScaleY());
}

// Multiplies the scales from the node up to the root: 0.5 inside a parent of 2.0 gives 1.0. Null
// gives 1.
float KivoScreenManager::getScreenNodeScaleX(const engine::Node* node) {
    float scale = 1.0f;
    for (const engine::Node* n = node; n; n = n->getParent()) scale *= n->getScaleX();
    return scale;
}

float KivoScreenManager::getScreenNodeScaleY(const engine::Node* node) {
    float scale = 1.0f;
    for (const engine::Node* n = node; n; n = n->getParent()) scale *= n->getScaleY();
    return scale;
}

bool KivoScreenManager::getScreenNodeVisible(const engine::Node* node) {
    if (!node) return false;
    for (const engine::Node* p = node->getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

bool KivoScreenManager::getOffsetMoveUp() const {
    engine::Size size = windowSize();
    // 1024 / 680 is about 1.51 and passes, 1024 / 768 is about 1.33 and does not; the width check
    // avoids dividing by zero.
    return size.width > 0 && size.height / size.width >= 1.5f;
}

void KivoScreenManager::changeScene(CURRENTSCENE scene, bool covered) {
    if (m_switcher) {
        m_switcher->changeScene(scene, covered);
    } else {
        m_currentScene = scene;
    }
}

void KivoScreenManager::loadingCallBack() {
    if (m_switcher) m_switcher->loadingCallBack();
}
