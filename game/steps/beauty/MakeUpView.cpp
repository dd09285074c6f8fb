/*
 * Holds the makeup step together: it builds the scene, grows the cream while it is rubbed, opens
 * lists for the tray and wipes face parts for the list entries. Tray and list are children of this
 * view and find it through their parent, so both must be added directly to it. Wiping a face part
 * touches two places that have to agree, the sprite on the face and the canvas the brushes paint
 * into.
 */
#include "game/steps/beauty/MakeUpView.h"

#include <memory>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/paint/KivoDrawManager.h"
#include "game/rewards/TrophyManager.h"
#include "game/steps/beauty/MakeUpToolView.h"

namespace {

constexpr int kMakeUpTrophy = 3;
// Added for each touch move, not for distance, so a cream at scale 1 reaches full size after about
// ten moves over it.
constexpr float kCreamGrowth = 0.1f;
constexpr float kCreamFullScale = 2.0f;
constexpr float kCreamFadeDelay = 0.5f;
constexpr float kCreamFadeSeconds = 0.5f;

}  // namespace

void MakeUpView::onRun() {
    removeAllChildren();
    KivoReaderManager* reader = KivoReaderManager::getInstance();
    addUIBgNode(reader->getNodeFromStudio("3_huazhuang_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(reader->getNodeFromStudio("3_huazhuang.csb", ALIGN_BOTTOM, SCALE_SMALL));
    if (auto tray = MakeUpToolView::create()) addChild(tray);
    if (auto list = MakeUpListView::create()) {
        // Only a plain pointer is kept, so the list has to stay a child of this view for as long
        // as the pointer is used.
        m_listView = list.get();
        addChild(list);
        list->setVisible(false);
    }
    // With false there is no entry to fly from, so the source is null and the start point is
    // empty.
    addMakeUpTouFa(false, nullptr, {});
    addMakeUpYanJing(false, nullptr, {});
    TrophyManager::getInstance()->onOpenTrophy(kMakeUpTrophy);
}

bool MakeUpView::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void MakeUpView::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::Node* ui = getUINode();
    engine::Node* cream = ui ? ui->getChildByName(kCreamName) : nullptr;
    // The hit test uses the cream's present size, so the area that answers to rubbing grows with
    // it.
    if (!cream || !getIsClickNode(cream, touch->getLocation())) return;
    engine::Node* rubbed = ui->getChildByName(kCreamRubbedName);
    // Every move over the blob grows it, however short the move.
    const float scale = cream->getScale() + kCreamGrowth;
    // Below full size both pictures grow in step; at 1.5 a move makes them 1.6 and ends here.
    if (scale < kCreamFullScale) {
        cream->setScale(scale);
        if (rubbed) rubbed->setScale(scale);
        return;
    }
    cream->setScale(kCreamFullScale);
    if (rubbed) {
        rubbed->setScale(kCreamFullScale);
        rubbed->runAction(engine::Sequence::create(engine::DelayTime::create(kCreamFadeDelay),
                                                   engine::FadeTo::create(kCreamFadeSeconds, 1)));
    }
    // Rubbed in: both fade to "present but unseen" and are ready to be rubbed again.
    std::weak_ptr<engine::Node> weakCream = cream->weak_from_this();
    std::weak_ptr<engine::Node> weakRubbed =
        rubbed ? rubbed->weak_from_this() : std::weak_ptr<engine::Node>{};
    // The scales go back to 1 after the delay and the fade, one second in all. The rubbed picture
    // fades over the same time, so neither is seen shrinking.
    cream->runAction(engine::Sequence::create(engine::DelayTime::create(kCreamFadeDelay),
                                              engine::FadeTo::create(kCreamFadeSeconds, 1),
                                              engine::CallFunc::create([weakCream, weakRubbed] {
                                                  // Held weakly, because either node may be gone when
                                                  // the callback runs.
                                                  if (auto c = weakCream.lock()) c->setScale(1.0f);
                                                  if (auto r = weakRubbed.lock()) r->setScale(1.0f);
                                              })));
}

void MakeUpView::onTouchEnded(engine::Touch*, engine::Event*) {}

void MakeUpView::onAddList(int list) {
    if (!m_listView) return;
    // Only the eye colour list closes on a second request. Other lists are filled again and stay
    // open.
    if (list == m_currentList && list == MAKE_UP_TONGKONG) {
        // No list has the value -1, so the next request for eye colour opens it again.
        m_currentList = -1;
        m_listView->onListVisible(false, 0);
        return;
    }
    m_currentList = list;
    m_listView->onAddList(list);
}

// The picture path does two jobs: it is the unpainted texture for the sprite and the key of the
// canvas to clear. It must therefore equal the folder and canvas name in the brush table of the
// tray.
void MakeUpView::resetFacePart(const char* part, const char* basePicture) {
    engine::Node* ui = getUINode();
    engine::Node* face = ui ? ui->getChildByName(kFaceName) : nullptr;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(face ? face->getChildByName(part) : nullptr)) {
        (void)sprite->setTexture(basePicture);
    }
    // Cleared even when the sprite is not found; otherwise the next stroke would bring the old
    // paint back.
    KivoDrawManager::getInstance()->onClearDrawImage(basePicture);
}

// The base picture is number 1 for eyebrows, lipstick and eyeliner, and number 0 for lashes, blush
// and eye shadow, just as in the brush table.
void MakeUpView::addMeiMao() { resetFacePart("meimao", "pd_3_huazhuang/pd_zhuangban/pd_meimao1.png"); }
void MakeUpView::addJieMao() { resetFacePart("jiemao", "pd_3_huazhuang/pd_zhuangban/pd_jiemao0.png"); }
void MakeUpView::addSaiHong() { resetFacePart("saihong", "pd_3_huazhuang/pd_zhuangban/pd_saihong0.png"); }
void MakeUpView::addKouhong() { resetFacePart("kouhong", "pd_3_huazhuang/pd_zhuangban/pd_kouhong1.png"); }
void MakeUpView::addYanYing() { resetFacePart("yanying", "pd_3_huazhuang/pd_zhuangban/pd_yanying0.png"); }
void MakeUpView::addYanXian() { resetFacePart("yanxian", "pd_3_huazhuang/pd_zhuangban/pd_yanxian1.png"); }
