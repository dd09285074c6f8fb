#pragma once

// What happens to the drop node once its dragged picture has flown back.
enum DROP_NODE_VISIBLE {
    DROP_NODE_SHOW = 0,  // show the drop node and its shadows again after the fly-back
    DROP_NODE_HIDE = 1,  // leave the drop node hidden (it was used up)
};
