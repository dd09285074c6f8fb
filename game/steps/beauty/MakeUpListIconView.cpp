/*
 * Turns a tap on a makeup entry into a stored choice and its effect on the MakeUpView that holds
 * the list. The list gives the category as the icon style and the choice as the icon number. Eye
 * colour, hair, ornament and earrings are applied at once, while face parts only store the number
 * and make their brush hop, since the colour gets onto the face by painting. Entry 0 takes the
 * category back to its plain state.
 */
#include "game/steps/beauty/MakeUpListIconView.h"

#include <string>

#include "game/state/KivoData.h"
#include "game/steps/beauty/MakeUpListView.h"
#include "game/steps/beauty/MakeUpToolView.h"
#include "game/steps/beauty/MakeUpView.h"

namespace {

// The brush that paints a category hops to say it is ready.
void hop(const char* tool) {
    // The choice has to be stored before this call, because addForeverJumpTool reads it back to
    // pick the tip picture. Without a running tray nothing hops.
    if (MakeUpToolView* tray = MakeUpToolView::MakeUpToolViewInstance.get()) tray->addForeverJumpTool(tool);
}

}  // namespace

void MakeUpListIconView::onClick() {
    engine::Node* list = getListView();
    auto* view = list ? dynamic_cast<MakeUpView*>(list->getParent()) : nullptr;
    // The view is reached as the parent of the list, so an entry whose list is not directly inside
    // a MakeUpView does nothing.
    if (!view) return;
    // Tapped or dragged out, the flight starts at this entry in the strip.
    const engine::Vec2 start = getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
    KivoData* data = KivoData::getInstance();
    const int number = getIconNum();
    const bool first = number == 0;
    switch (getIconStyle()) {
        case MAKE_UP_TONGKONG:
            // Entry 0 is stored as 1, the same value entry 1 stores: taps on 0, 1 and 5 store 1, 1
            // and 5. Only the call below tells 0 and 1 apart.
            data->setTongKong(first ? 1 : number);
            if (first) {
                view->addMakeUpYanJing(false, nullptr, {});
            } else {
                view->addMakeUpYanJing(true, this, start);
            }
            break;
        case MAKE_UP_MEIMAO:
            if (first) {
                // Entry 0 wipes what was painted and needs no brush, so nothing hops. The other
                // entries leave the paint in place, and the new colour goes over it.
                view->addMeiMao();
                data->setMeiMao1(1);
            } else {
                data->setMeiMao1(number);
                hop("meibi");
            }
            break;
        case MAKE_UP_YANYING:
            if (first) {
                view->addYanYing();
                data->setYanYing(1);
            } else {
                data->setYanYing(number);
                hop("yanying_shua");
            }
            break;
        case MAKE_UP_YANXIAN:
            if (first) {
                view->addYanXian();
                data->setYanXian(1);
            } else {
                data->setYanXian(number);
                hop("yanxianbi");
            }
            break;
        case MAKE_UP_JIEMAO:
            // Lashes of another colour never mix with those painted: every choice erases them.
            view->addJieMao();
            // Stored before the hop, so the brush shows the new colour on its tip.
            data->setJieMao1(first ? 1 : number);
            if (!first) hop("jiemao_shua");
            break;
        case MAKE_UP_SAIHONG:
            if (first) {
                view->addSaiHong();
                data->setSaiHong(1);
            } else {
                data->setSaiHong(number);
                hop("saihong_shua");
            }
            break;
        case MAKE_UP_KOUHONG:
            if (first) {
                view->addKouhong();
                data->setKouHong(1);
            } else {
                data->setKouHong(number);
                hop("kouhong");
            }
            break;
        case MAKE_UP_TOUFA:
            data->setTouFa(first ? 1 : number);
            if (first) {
                view->addMakeUpTouFa(false, nullptr, {});
            } else {
                view->addMakeUpTouFa(true, this, start);
            }
            break;
        case MAKE_UP_TOUSHI:
            // Ornament and earrings store 0 as it is, unlike the hair and eye colour, which turn
            // it into 1.
            data->setTouShi(number);
            if (first) {
                view->addMakeUpTouShi(false, nullptr, {});
            } else {
                view->addMakeUpTouShi(true, this, start);
            }
            break;
        case MAKE_UP_ERHUAN:
            data->setErHuan(number);
            if (first) {
                view->addMakeUpErHuan(false, nullptr, {});
            } else {
                view->addMakeUpErHuan(true, this, start);
            }
            break;
        default: break;
    }
}
