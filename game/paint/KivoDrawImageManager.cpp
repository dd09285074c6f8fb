#include "game/paint/KivoDrawImageManager.h"

#include "engine/app/App.h"
#include "engine/resource/TextureCache.h"

namespace {

engine::Image decodePicture(const std::string& file) {
    engine::App* app = engine::App::current();
    return app ? app->textureCache().copyImage(file) : engine::Image{};
}

DrawImageIcon& iconIn(std::vector<DrawImageIcon>& icons, const std::string& name) {
    for (DrawImageIcon& icon : icons) {
        if (icon.name == name) return icon;
    }
    icons.push_back(DrawImageIcon{name, std::make_unique<engine::Image>(decodePicture(name)), nullptr});
    return icons.back();
}

}  // namespace

engine::Image& KivoDrawImageManager::getInitImageIcon(const std::string& name) {
    return *canvasIcon(name).image;
}

engine::Image& KivoDrawImageManager::getDrawImageIcon(const std::string& name) {
    return *iconIn(m_sources, name).image;
}

DrawImageIcon& KivoDrawImageManager::canvasIcon(const std::string& name) { return iconIn(m_canvases, name); }

void KivoDrawImageManager::reloadCanvases(const std::string& name, const std::string& file) {
    for (DrawImageIcon& icon : m_canvases) {
        if (icon.name != name) continue;
        *icon.image = decodePicture(file);
        icon.texture.reset();
    }
}

void KivoDrawImageManager::beginApply() {
    m_changed = false;
    m_changedBox = ChangedBox{};
}

void KivoDrawImageManager::noteChanged(int row, int firstX, int lastX) {
    if (!m_changed) {
        m_changed = true;
        m_changedBox = ChangedBox{firstX, row, lastX, row};
        return;
    }
    m_changedBox.left = std::min(m_changedBox.left, firstX);
    m_changedBox.right = std::max(m_changedBox.right, lastX);
    m_changedBox.top = std::min(m_changedBox.top, row);
    m_changedBox.bottom = std::max(m_changedBox.bottom, row);
}
