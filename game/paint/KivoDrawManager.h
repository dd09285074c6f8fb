#pragma once

#include <string>

#include "engine/base/Vec2.h"
#include "game/paint/KivoDrawCopyManager.h"

namespace engine {
class Sprite;
}

// The paint engine: turns each finger movement over a sprite into a circular stamp at the finger and
// strips along the path since the last point, applies a pixel rule over them, and shows the canvas
// on the sprite. Canvases keep their paint for the whole run until they are reloaded.
class KivoDrawManager : public KivoDrawCopyManager {
public:
    static KivoDrawManager* getInstance();

    // Remembers the screen point a stroke starts from.
    void onDrawBegan(engine::Vec2 point);
    // One stroke step from the last point to `point` (screen space) over `sprite`, painting the canvas
    // `initName` from the source `drawName`. Nothing happens without a sprite.
    void onDrawImage(engine::Sprite* sprite, engine::Vec2 point, const std::string& initName,
                     const std::string& drawName, DRAWTYPE type, int radius, bool isAuto);
    void onDrawEnd() {}
    // Decodes every canvas registered under `name` again from its file, erasing its paint.
    void onClearDrawImage(const std::string& name);
    // Replaces every canvas registered under `name` with the decoded picture `fileName`.
    void onDrawImageAll(const std::string& name, const std::string& fileName);

    // The rects of one step from p0 to p1 (paint coordinates): the stamp at p1, then, with auto on,
    // the strips along the path.
    void onDecodeDrawImage(engine::Vec2 p0, engine::Vec2 p1);
    // The circular stamp around `point`.
    void decodePointVector(engine::Vec2 point);
    // A strip through `point` across the path: horizontal strips span the radius in x, vertical
    // strips in y; copy strips are 11 pixels thick, the others 1.
    void decodeLineVector(engine::Vec2 point, bool horizontal);

    engine::Vec2 getLastPoint() const { return m_lastPoint; }

private:
    // Shows the canvas on the sprite: the first time as a new texture, later by uploading the box of
    // pixels the step changed.
    void showCanvas(DrawImageIcon& canvas, engine::Sprite& sprite);
};
