#pragma once

#include "game/ui/KivoListIconView.h"
#include "game/ui/KivoListView.h"

class SaveFaceView;
class KivoData;

// The item lists of dress-up, each opened by the tray button of its category.
enum DRESS_LIST {
    DRESS_LIST_TOUFA = 1,
    DRESS_LIST_YIFU = 2,
    DRESS_LIST_XIE = 3,
    DRESS_LIST_TOUSHI = 4,
    DRESS_LIST_XIANGLIAN = 6,
    DRESS_LIST_ERHUAN = 7,
    DRESS_LIST_SHOUCHI = 8,
    DRESS_LIST_SHANGYI = 9,
    DRESS_LIST_XIAYI = 10,
    DRESS_LIST_WAZI = 11,
};

// What one dress-up list holds and how its choice reaches the girl.
struct DressListInfo {
    DRESS_LIST list;
    // The tray button that opens it.
    const char* button;
    // Entries, item numbers 0 to count - 1.
    int count;
    // Entry pictures: prefix + number + ".png".
    const char* prefix;
    // The item's name in the lock table.
    const char* iconName;
    // What entry 0 stores: the first item for the lists that cannot be emptied, else 0 (nothing worn).
    int entryZero;
    void (KivoData::*store)(int);
    void (SaveFaceView::*apply)(bool, KivoListIconView*, const engine::Vec2&);
};

// The strip of one dress-up list at the right edge of the screen; icons are tapped or dragged out.
class DressListView : public KivoListView {
public:
    KIVO_CREATE_FUNC(DressListView)

    void onRun() override;
    // Fills the strip with the entries of `list` (none for a value that is no list), slides it in and
    // lets it pass by once. A second call refills it.
    void onAddList(int list);

    // The list of that value, or null.
    static const DressListInfo* getListInfo(int list);
    // The list a tray button opens, or null.
    static const DressListInfo* getListInfoByButton(const std::string& button);
};

// One entry of a dress-up list: its number is the item, its style the list.
class DressListIconView : public KivoListIconView {
public:
    KIVO_CREATE_FUNC(DressListIconView)

    // Stores the choice and puts it on the girl: entries other than 0 fly there from the strip and
    // sparkle; entry 0 applies at once, quietly.
    void onClick() override;
};
