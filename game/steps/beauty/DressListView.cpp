/*
 * Drives the dress-up lists from one table, whose rows hold a list's pictures, its item count, the
 * KivoData setter and the SaveFaceView method that shows the item. onAddList turns a row into
 * icons; a clicked icon finds its row again by its style, stores the choice and has the view put
 * it on. The icon reaches that view through its strip's parent, so the strip must be a direct
 * child of a SaveFaceView for a choice to take effect.
 */
#include "game/steps/beauty/DressListView.h"

#include <memory>
#include <string>
#include <vector>

#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/state/KivoData.h"
#include "game/steps/beauty/SaveFaceView.h"

namespace {
constexpr const char* kUiFolder = "pd_4_zhuangban/pd_ui/";

// Rows are searched by list value or button name, so their order is free. The setter and the
// method at the end of a row must belong to the same item: one records the choice, the other shows
// it, and nothing else ties them together.
const DressListInfo kLists[] = {
    {DRESS_LIST_TOUFA, "toufa", 12, "pd_toufa_ui", "dressup_toufa_icon", 1, &KivoData::setTouFa,
     &SaveFaceView::addDressUpTouFa},
    {DRESS_LIST_YIFU, "lianyi", 11, "pd_lianyi_ui", "dressup_yifu_icon", 1, &KivoData::setYiFu,
     &SaveFaceView::addDressUpYiFu},
    {DRESS_LIST_XIE, "xie", 9, "pd_xiezi_ui", "dressup_xie_icon", 1, &KivoData::setShoe,
     &SaveFaceView::addDressUpXieZi},
    {DRESS_LIST_TOUSHI, "toushi", 11, "pd_toushi_ui", "dressup_toushi_icon", 0, &KivoData::setTouShi,
     &SaveFaceView::addDressUpTouShi},
    {DRESS_LIST_XIANGLIAN, "xianglian", 11, "pd_xianglian_ui", "dressup_xianglian_icon", 0,
     &KivoData::setXiangLian, &SaveFaceView::addDressUpXiangLian},
    {DRESS_LIST_ERHUAN, "erhuan", 11, "pd_erhuan_ui", "dressup_erhuan_icon", 0, &KivoData::setErHuan,
     &SaveFaceView::addDressUpErHuan},
    {DRESS_LIST_SHOUCHI, "shouchi", 11, "pd_shouchi_ui", "dressup_shouchi_icon", 0, &KivoData::setShouChi,
     &SaveFaceView::addDressUpShouChi},
    {DRESS_LIST_SHANGYI, "shangyi", 11, "pd_shangyi_ui", "dressup_shangyi_icon", 1, &KivoData::setShangYi,
     &SaveFaceView::addDressUpShangYi},
    {DRESS_LIST_XIAYI, "xiayi", 11, "pd_xiayi_ui", "dressup_xiayi_icon", 1, &KivoData::setXiaYi,
     &SaveFaceView::addDressUpXiaYi},
    {DRESS_LIST_WAZI, "wazi", 11, "pd_wazi_ui", "dressup_wazi_icon", 0, &KivoData::setWaZi,
     &SaveFaceView::addDressUpWaZi},
};

// A position is relative to the parent, so the parent converts it; a node without one has its
// position taken as it is.
engine::Vec2 worldPosition(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}
}  // namespace

const DressListInfo* DressListView::getListInfo(int list) {
    for (const DressListInfo& info : kLists) {
        if (info.list == list) return &info;
    }
    return nullptr;
}

const DressListInfo* DressListView::getListInfoByButton(const std::string& button) {
    for (const DressListInfo& info : kLists) {
        if (button == info.button) return &info;
    }
    return nullptr;
}

void DressListView::onRun() {
    addUINode(KivoReaderManager::getInstance()->getNodeFromStudio("frame_list.csb", ALIGN_BOTTOM_RIGHT,
                                                                  SCALE_FULL_Y));
}

void DressListView::onAddList(int list) {
    std::vector<std::shared_ptr<KivoListIconView>> icons;
    const DressListInfo* info = getListInfo(list);
    if (info) {
        // Entry 5 of the list "lianyi" loads "pd_4_zhuangban/pd_ui/pd_lianyi_ui5.png".
        const std::string prefix = std::string(kUiFolder) + info->prefix;
        for (int number = 0; number < info->count; ++number) {
            auto icon = DressListIconView::create();
            if (!icon) continue;
            // Named and tagged for scripts: "dressup_yifu_icon[5]" is dress 5.
            icon->setName(info->iconName);
            icon->setTag(number);
            icon->setIconName(info->iconName);
            icon->setIconNum(number);
            // onClick looks up the row by this style; the number alone would not do, since every
            // list counts from 0.
            icon->setIconStyle(list);
            icon->setListView(this);
            icon->addFile(prefix + std::to_string(number) + ".png");
            icons.push_back(icon);
        }
    }
    addIconView(std::move(icons), LIST_VERTICAL);
    setIsDroped(info != nullptr);
    onListVisible(true, 0);
    onRunEndSlideStart();
}

void DressListIconView::onClick() {
    const DressListInfo* info = DressListView::getListInfo(getIconStyle());
    // A missing link in this chain, from icon to strip to view, ends the click before anything is
    // stored, so the stored choice and the girl's look do not part.
    auto* list = dynamic_cast<KivoListView*>(getListView());
    auto* view = list ? dynamic_cast<SaveFaceView*>(list->getParent()) : nullptr;
    if (!info || !view) return;
    KivoData* data = KivoData::getInstance();
    // In both branches the choice is stored before the view is called, so KivoData already holds
    // the new item while the girl is being dressed.
    const int number = getIconNum();
    // Entry 0 stores its row's entryZero, not its own number: in the list "xie" that is 1, the
    // same item as entry 1, while in "wazi" it is 0. It passes no icon and no start point, because
    // nothing flies.
    if (number == 0) {
        (data->*info->store)(info->entryZero);
        (view->*info->apply)(false, nullptr, engine::Vec2{});
        return;
    }
    // Dragged out, the entry is the list's drop node; either way the flight starts in the strip.
    const engine::Node* from = list->getDropNode() ? list->getDropNode() : this;
    (data->*info->store)(number);
    (view->*info->apply)(true, this, worldPosition(from));
}
