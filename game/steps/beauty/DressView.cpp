/*
 * Builds the dress-up step from the inside out: backgrounds first, then the face and outfit, then
 * the tray and the list. Taps come back from the tray through onAddList, which passes them on to
 * the list.
 */
#include "game/steps/beauty/DressView.h"

#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/rewards/TrophyManager.h"
#include "game/steps/beauty/DressListView.h"
#include "game/steps/beauty/DressToolView.h"

void DressView::onRun() {
    KivoReaderManager* reader = KivoReaderManager::getInstance();
    addUIBgNode(reader->getNodeFromStudio("4_zhuangban_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(reader->getNodeFromStudio("4_zhuangban.csb", ALIGN_BOTTOM, SCALE_SMALL));
    addSaveFace();
    addDressUpLook();
    if (auto tray = DressToolView::create()) addChild(tray);
    m_listView = DressListView::create();
    if (m_listView) {
        addChild(m_listView);
        // The list exists from the start but stays hidden, because no category has been chosen
        // yet.
        m_listView->setVisible(false);
    }
    onEye();
    TrophyManager::getInstance()->onOpenTrophy(kTrophy);
}

bool DressView::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void DressView::onAddList(int list) {
    if (m_listView) m_listView->onAddList(list);
}
