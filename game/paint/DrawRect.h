#pragma once

// The pixel rule of a stroke step.
enum DRAWTYPE {
    DRAW_COPY = 0,   // the source pixel replaces the canvas pixel
    DRAW_COVER = 1,  // soft circular brush: source mixed in, strongest at the centre
    DRAW_CLEAR = 2,  // canvas = 0.6 x canvas + 0.4 x source, per channel
};

// One rectangle of a stroke step, in the picture's paint coordinates: x from 0 at the left, y from 1
// at the bottom row up to the picture's height at the top row. All bounds are inclusive.
struct DrawRect {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int centreX = 0;
    int centreY = 0;
    // Only pixels strictly inside the circle of the current radius around the centre are touched.
    bool circular = false;
};
