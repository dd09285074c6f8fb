/*
 * Fills the makeup strip from one table that gives each category its number of entries, picture
 * path and icon name. onAddList builds a fresh set of entries for the category asked for, hands
 * them to the base list and then shows the strip. Each entry carries its category, number and
 * owner, which is what its onClick works from.
 */
#include "game/steps/beauty/MakeUpListView.h"

#include <memory>
#include <string>
#include <vector>

#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/steps/beauty/MakeUpListIconView.h"

namespace {

// The count includes entry 0, so 13 means the numbers 0 to 12, and a picture is needed for each of
// them.
struct ListEntries {
    int list;
    int count;
    const char* prefix;
    const char* iconName;
};

// A category without a row, such as MAKE_UP_SAISHANG, gets an empty strip.
constexpr ListEntries kLists[] = {
    {MAKE_UP_TONGKONG, 13, "pd_3_huazhuang/pd_zhuangban_ui/pd_tongkong_ui", "tongkong_icon"},
    {MAKE_UP_MEIMAO, 13, "pd_3_huazhuang/pd_zhuangban_ui/pd_meimao_ui", "meimao_icon"},
    {MAKE_UP_YANYING, 13, "pd_3_huazhuang/pd_zhuangban_ui/pd_yanying_ui", "yanying_icon"},
    {MAKE_UP_YANXIAN, 13, "pd_3_huazhuang/pd_zhuangban_ui/pd_yanxian_ui", "yanxian_icon"},
    {MAKE_UP_JIEMAO, 13, "pd_3_huazhuang/pd_zhuangban_ui/pd_jiemao_ui", "jiemao_icon"},
    {MAKE_UP_SAIHONG, 13, "pd_3_huazhuang/pd_zhuangban_ui/pd_saihong_ui", "saihong_icon"},
    {MAKE_UP_KOUHONG, 13, "pd_3_huazhuang/pd_zhuangban_ui/pd_kouhong_ui", "kouhong_icon"},
    {MAKE_UP_TOUFA, 12, "pd_3_huazhuang/pd_zhuangban_ui/pd_toufa_ui", "makeup_toufa_icon"},
    {MAKE_UP_TOUSHI, 11, "pd_3_huazhuang/pd_zhuangban_ui/pd_toushi_ui", "makeup_toushi_icon"},
    {MAKE_UP_ERHUAN, 9, "pd_3_huazhuang/pd_zhuangban_ui/pd_erhuan_ui", "makeup_erhuan_icon"},
};

}  // namespace

void MakeUpListView::onRun() {
    addUINode(KivoReaderManager::getInstance()->getNodeFromStudio("frame_list.csb", ALIGN_BOTTOM_RIGHT,
                                                                  SCALE_FULL_Y));
}

void MakeUpListView::onAddList(int list) {
    std::vector<std::shared_ptr<KivoListIconView>> icons;
    for (const ListEntries& entries : kLists) {
        if (entries.list != list) continue;
        for (int number = 0; number < entries.count; ++number) {
            auto icon = MakeUpListIconView::create();
            if (!icon) continue;
            // Named and tagged for scripts and dumps: "kouhong_icon[5]" is lipstick 5.
            icon->setName(entries.iconName);
            icon->setTag(number);
            icon->setIconName(entries.iconName);
            icon->setIconNum(number);
            // The category becomes the style that MakeUpListIconView::onClick switches on; without
            // it a tap would do nothing.
            icon->setIconStyle(list);
            icon->setListView(this);
            // Entry 5 of the lipstick list loads
            // "pd_3_huazhuang/pd_zhuangban_ui/pd_kouhong_ui5.png".
            icon->addFile(entries.prefix + std::to_string(number) + ".png");
            icons.push_back(icon);
        }
    }
    addIconView(icons, LIST_VERTICAL);
    onListVisible(true, 0);
    onRunEndSlideStart();
}
