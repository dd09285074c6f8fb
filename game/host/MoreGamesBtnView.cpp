/*
 * Builds the button-only form of the more-games view from its own layout and reuses the inherited
 * animation and touch handling.
 */
#include "game/host/MoreGamesBtnView.h"

#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"

void MoreGamesBtnView::onRun() {
    auto layout = KivoReaderManager::getInstance()->getNodeFromStudio("moregames/moregames_btn.csb",
                                                                      ALIGN_NONE, SCALE_SMALL);
    if (!addUINode(layout)) return;
    addAction();
}
