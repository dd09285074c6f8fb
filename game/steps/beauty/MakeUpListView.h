#pragma once

#include "game/ui/KivoListView.h"

// The makeup lists, by the tray tool that opens them.
enum MAKE_UP_LIST {
    MAKE_UP_TONGKONG = 1,   // eye colour
    MAKE_UP_MEIMAO = 2,     // eyebrows
    MAKE_UP_YANYING = 5,    // eye shadow
    MAKE_UP_YANXIAN = 6,    // eyeliner
    MAKE_UP_JIEMAO = 7,     // eyelashes
    MAKE_UP_SAIHONG = 10,   // blush
    MAKE_UP_KOUHONG = 11,   // lipstick
    MAKE_UP_SAISHANG = 12,  // opened by "saishang"; always empty
    MAKE_UP_TOUFA = 13,     // hair
    MAKE_UP_TOUSHI = 14,    // head ornament
    MAKE_UP_ERHUAN = 15,    // earrings
};

// The makeup step's list strip at the right edge; its entries are only tapped, never dragged out.
class MakeUpListView : public KivoListView {
public:
    KIVO_CREATE_FUNC(MakeUpListView)

    void onRun() override;
    // Fills the strip with the entries of `list` (none for a list without entries) and shows it.
    void onAddList(int list);
};
