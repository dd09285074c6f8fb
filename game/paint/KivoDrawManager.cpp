/*
 * Turns finger movement over a sprite into rects and has the inherited pixel rules paint them into
 * a canvas image. onDrawImage sets the brush state that the decode methods read, converts the
 * stored and the new point into the sprite's space, gathers rects in m_rects and runs the rule for
 * the draw type. The new point then becomes the start of the next step, so onDrawBegan has to come
 * first in a stroke, or the path would run on from the previous stroke's end. showCanvas finally
 * brings the changed pixels to the texture.
 */
#include "game/paint/KivoDrawManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/app/App.h"
#include "engine/render/Texture.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoSingleton.h"

namespace {

// Far outside any picture, yet small enough that squares and sums of coordinates fit in 64 bits.
constexpr int kFar = 1 << 30;

// int(v), truncating towards zero; values beyond +-kFar (and NaN) become +-kFar, which lies outside
// every picture just as the exact value would.
int truncate(float v) {
    // Casting a float beyond int's range is undefined behaviour, so the checks must precede the
    // cast; NaN fails both range comparisons and needs its own test.
    if (std::isnan(v)) return kFar;
    if (v >= static_cast<float>(kFar)) return kFar;
    if (v <= -static_cast<float>(kFar)) return -kFar;
    return static_cast<int>(v);
}

}  // namespace

KivoDrawManager* KivoDrawManager::getInstance() { return kivoSingleton<KivoDrawManager>(); }

void KivoDrawManager::onDrawBegan(engine::Vec2 point) { m_lastPoint = point; }

void KivoDrawManager::onDrawImage(engine::Sprite* sprite, engine::Vec2 point, const std::string& initName,
                                  const std::string& drawName, DRAWTYPE type, int radius, bool isAuto) {
    if (!sprite) return;
    setIsAuto(isAuto);
    setRadius(radius);
    setDrawType(type);
    DrawImageIcon& canvas = canvasIcon(initName);
    setInitImage(canvas.image.get());
    setDrawImage(&getDrawImageIcon(drawName));
    m_rects.clear();

    // Both points go through the sprite's present transform, and before m_lastPoint is overwritten
    // below; the stored point stays in screen space.
    const engine::Vec2 p0 = sprite->convertToNodeSpace(m_lastPoint);
    const engine::Vec2 p1 = sprite->convertToNodeSpace(point);
    onDecodeDrawImage(p0, p1);
    m_lastPoint = point;

    if (engine::App* app = engine::App::current()) {
        (void)app->textureCache().checkSameSize(initName, *getInitImage(), drawName, *getDrawImage());
    }
    switch (type) {
        case DRAW_COPY: drawCopyData(); break;
        case DRAW_COVER: drawCoverData(); break;
        case DRAW_CLEAR: drawClearData(); break;
        default: beginApply(); break;
    }
    m_rects.clear();
    if (m_changed) showCanvas(canvas, *sprite);
}

void KivoDrawManager::onClearDrawImage(const std::string& name) { reloadCanvases(name, name); }

void KivoDrawManager::onDrawImageAll(const std::string& name, const std::string& fileName) {
    reloadCanvases(name, fileName);
}

void KivoDrawManager::onDecodeDrawImage(engine::Vec2 p0, engine::Vec2 p1) {
    decodePointVector(p1);
    if (!m_isAuto) return;
    const float dx = p1.x - p0.x;
    const float dy = p1.y - p0.y;
    // Whole-pixel distances pick the longer axis and the number of steps. From (10, 10) to (14,
    // 12) they are 4 and 2, so vertical strips go at x 10 to 14 with y rising by 0.5; a move of
    // less than one pixel on both axes leaves just the stamp.
    const int adx = std::abs(truncate(dx));
    const int ady = std::abs(truncate(dy));
    if (adx == 0 && ady == 0) return;
    // For a straight vertical move dx is 0 and the slope infinite; the y branch divides by it,
    // which adds 0 and keeps x at p0.x.
    const float slope = dy / dx;

    // Only the strips that can reach the picture are built; the others would touch nothing. This
    // keeps a far jump of the finger (or a huge scale) from building millions of rects.
    const double thickness = m_drawType == DRAW_COPY ? 5.0 : 0.0;
    const double width = m_initImage ? m_initImage->width() : 0;
    const double height = m_initImage ? m_initImage->height() : 0;
    auto stepRange = [](double start, double low, double high, bool forward, int count) {
        // Steps s = +-i with start + s in [low, high], widened by two for rounding.
        double a = forward ? low - start : start - high;
        double b = forward ? high - start : start - low;
        // The clamps to count + 1 and -1 leave the range empty when the path misses the picture.
        // Going backward from 120 over 50 steps, with low -6 and high 105, a is 15 and b is 126,
        // which gives steps 13 to 50.
        int first = static_cast<int>(std::clamp(std::floor(a) - 2.0, 0.0, static_cast<double>(count) + 1.0));
        int last = static_cast<int>(std::clamp(std::ceil(b) + 2.0, -1.0, static_cast<double>(count)));
        return std::pair<int, int>{first, last};
    };

    if (adx > ady) {
        const bool forward = dx > 0;
        auto [first, last] = stepRange(p0.x, -thickness - 1.0, width + thickness, forward, adx);
        for (int i = first; i <= last; ++i) {
            const int s = forward ? i : -i;
            decodeLineVector(engine::Vec2(p0.x + static_cast<float>(s), p0.y + static_cast<float>(s) * slope),
                             false);
        }
    } else {
        const bool forward = dy > 0;
        auto [first, last] = stepRange(p0.y, -thickness, height + thickness + 1.0, forward, ady);
        for (int i = first; i <= last; ++i) {
            const int s = forward ? i : -i;
            decodeLineVector(engine::Vec2(p0.x + static_cast<float>(s) / slope, p0.y + static_cast<float>(s)),
                             true);
        }
    }
}

void KivoDrawManager::decodePointVector(engine::Vec2 point) {
    const auto radius = static_cast<float>(m_radius);
    m_rects.push_back(DrawRect{truncate(point.x - radius), truncate(point.x + radius),
                               truncate(point.y - radius), truncate(point.y + radius), truncate(point.x),
                               truncate(point.y), true});
}

void KivoDrawManager::decodeLineVector(engine::Vec2 point, bool horizontal) {
    // Has to agree with the thickness in onDecodeDrawImage: were this larger, strips that still
    // reach the picture would be skipped there.
    const float half = m_drawType == DRAW_COPY ? 5.0f : 0.0f;
    const auto radius = static_cast<float>(m_radius);
    const float alongX = horizontal ? radius : half;
    const float alongY = horizontal ? half : radius;
    m_rects.push_back(DrawRect{truncate(point.x - alongX), truncate(point.x + alongX),
                               truncate(point.y - alongY), truncate(point.y + alongY), truncate(point.x),
                               truncate(point.y), false});
}

void KivoDrawManager::showCanvas(DrawImageIcon& canvas, engine::Sprite& sprite) {
    engine::App* app = engine::App::current();
    if (!app) return;
    const engine::Image& image = *canvas.image;
    const bool fits = canvas.texture && canvas.texture->isValid() &&
                      canvas.texture->getPixelsWide() == image.width() &&
                      canvas.texture->getPixelsHigh() == image.height();
    if (fits) {
        // The box edges are inclusive, hence the + 1: left 10 and right 19 make 10 columns.
        const ChangedBox& box = getChangedBox();
        if (!canvas.texture->update(image, box.left, box.top, box.right - box.left + 1,
                                    box.bottom - box.top + 1)) {
            // With the texture dropped, the next step that changes pixels builds a new one from
            // the whole image.
            canvas.texture.reset();
        }
    } else {
        canvas.texture =
            engine::Texture::createFromImage(app->renderer(), image, engine::TextureUsage::Streaming);
    }
    if (canvas.texture && sprite.getTexture() != canvas.texture) sprite.setTexture(canvas.texture);
}
