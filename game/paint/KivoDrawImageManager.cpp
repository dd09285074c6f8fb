/*
 * Keeps canvases and sources in two separate lists, decoding a picture when its name is first
 * asked for, and prepares each stroke step. A rule calls beginApply first, then clips its rects to
 * picture rows; circular ones also use the half-widths tabulated here.
 */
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
    // Growing the list can move the icons, so a DrawImageIcon reference may not outlast the next
    // new name; the image behind the pointer stays put.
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

bool KivoDrawImageManager::clipRect(const DrawRect& rect, int& r0, int& r1, int& x0, int& x1) const {
    if (!m_initImage || !m_drawImage) return false;
    const int width = m_initImage->width();
    const int height = m_initImage->height();
    const int yLow = std::max(rect.minY, 1);
    const int yHigh = std::min(rect.maxY, height);
    x0 = std::max(rect.minX, 0);
    x1 = std::min(rect.maxX, width - 1);
    if (yLow > yHigh || x0 > x1) return false;
    // Paint y runs upwards and rows downwards, so the bounds swap: at height 100, y 1 to 10
    // becomes rows 90 to 99.
    r0 = height - yHigh;
    r1 = height - yLow;
    return true;
}

void KivoDrawImageManager::fillCircleReach() {
    const int64_t radius = m_radius;
    m_circleReach.resize(static_cast<size_t>(m_radius));
    for (int d = 0; d < m_radius; ++d) {
        // Taking off 1 keeps the edge itself out: radius 5 at d = 3 gives floor(sqrt(15)) = 3, as
        // 4 would lie exactly on the circle.
        m_circleReach[static_cast<size_t>(d)] =
            static_cast<int>(kivoSquareRootFloor(radius * radius - int64_t{d} * d - 1));
    }
    m_circleRadius = m_radius;
}

void KivoDrawImageManager::prepareSpans(bool mayOverlap) {
    if (m_initImage) m_spans.reset(m_initImage->height(), mayOverlap);
}
