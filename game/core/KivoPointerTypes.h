#pragma once

// Where a pointer stands relative to its target node.
enum HEADPOSITION {
    HEAD_TOP_LEFT = 0,
    HEAD_BOTTOM_LEFT = 2,
    HEAD_TOP_RIGHT = 3,
    HEAD_RIGHT = 4,
    HEAD_BOTTOM_RIGHT = 5,
    HEAD_CENTER = 6,
    HEAD_TOP = 7,
    HEAD_BOTTOM = 8,
};

// The bobbing direction of the instruct head.
enum HEADMOVE {
    HEAD_MOVE_DOWN = 0,
    HEAD_MOVE_UP = 1,
    HEAD_MOVE_DOWN_RIGHT = 4,
    HEAD_MOVE_UP_RIGHT = 5,
    HEAD_MOVE_DOWN_LEFT = 6,
    HEAD_MOVE_UP_LEFT = 7,
};
