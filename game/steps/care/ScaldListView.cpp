/*
 * Fills the burn step's strip with gauze icons and shows it. Any list number other than
 * ZHILIAO_LIST_SHABU gives an empty strip that is still made visible.
 */
#include "game/steps/care/ScaldListView.h"

#include <memory>
#include <string>
#include <vector>

#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/steps/care/ScaldListIconView.h"
#include "game/steps/care/ZhiLiaoView.h"

void ScaldListView::onRun() {
    addUINode(KivoReaderManager::getInstance()->getNodeFromStudio(kLayout, ALIGN_BOTTOM, SCALE_FULL_Y));
}

void ScaldListView::onAddList(int list) {
    std::vector<std::shared_ptr<KivoListIconView>> icons;
    if (list == ZHILIAO_LIST_SHABU) {
        // Counts from 1 because the number is also part of the picture names: icon 2 shows
        // "pd_shabu2.png", and choosing it stores 2 for the wound and hand pictures.
        for (int i = 1; i <= kShaBuCount; ++i) {
            auto icon = ScaldListIconView::create();
            if (!icon) continue;
            // Named and tagged after the item, so scripts and dumps can tell the gauzes apart.
            icon->setName(ScaldListIconView::kIconName);
            icon->setTag(i);
            icon->setIconName(ScaldListIconView::kIconName);
            icon->setIconNum(i);
            // The icon's onClick ignores other styles, and it finds the scene through the list set
            // next; without either, a choice does nothing.
            icon->setIconStyle(ScaldListIconView::kShaBuStyle);
            icon->setListView(this);
            icon->addFile("pd_1_tangshang/shabu_ui/pd_shabu" + std::to_string(i) + ".png");
            icons.push_back(std::move(icon));
        }
    }
    addIconView(std::move(icons), LIST_HORIZONTAL);
    setIsDroped(list == ZHILIAO_LIST_SHABU);
    onListVisible(true, 0);
    onRunEndSlideStart();
}
