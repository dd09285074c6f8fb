#pragma once

// Where a loaded layout is placed in the window (KivoReaderManager, KivoDragonBonesManager).
enum ALIGNTYPE {
    ALIGN_NONE = 1,
    ALIGN_CENTER = 2,
    ALIGN_BOTTOM_LEFT = 3,
    ALIGN_TOP_LEFT = 4,
    ALIGN_LEFT = 5,
    ALIGN_TOP = 6,
    ALIGN_BOTTOM_RIGHT = 7,
    ALIGN_TOP_RIGHT = 8,
    ALIGN_RIGHT = 9,
    ALIGN_BOTTOM = 10,
};

// How a loaded layout is scaled against the 680 x 1024 design size.
enum SCALETYPE {
    SCALE_NONE = 1,
    SCALE_BIG = 2,
    SCALE_SMALL = 3,
    SCALE_FULL = 4,
    SCALE_FULL_X = 5,
    SCALE_FULL_Y = 6,
};
