/*
 * Dresses the girl by swapping sprites under named layout nodes, and carries her made-up face
 * between views as a snapshot held in KivoData. An applier called with an icon only launches a
 * flight through addListIcon; when the flyer lands, onApplyKind finds the same applier by its kind
 * string and calls it again without an icon, and that second pass changes the pictures. The chosen
 * number therefore has to be in KivoData by the landing. Dress, top and bottom exclude one
 * another, so their appliers change the stored numbers and then call each other.
 */
#include "game/steps/beauty/SaveFaceView.h"

#include <memory>
#include <string_view>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoEffectManager.h"
#include "game/state/KivoData.h"
#include "game/ui/KivoListIconView.h"

namespace {
constexpr const char* kMakeUpFolder = "pd_3_huazhuang/pd_zhuangban/";
constexpr const char* kDressUpFolder = "pd_4_zhuangban/pd_zhuangban/";
// Two half turns make a 0.3 s spin and two spins make 0.6 s, equal to kFlightSeconds. Changing one
// without the other makes the icon stop turning early or land in mid-spin.
constexpr float kHalfSpinSeconds = 0.15f;
// Hair 1 has no back piece.
constexpr int kHairWithoutBack = 1;

// The number goes in without padding: prefix "pd_shabu" and 3 give "pd_shabu3.png".
std::string picture(const std::string& prefix, int number) {
    return prefix + std::to_string(number) + ".png";
}

// Walks one name per '/': "girl/toufa" looks up "girl" under root, then "toufa" under that. Each
// step searches direct children by name, and the first missing name ends the walk with null. An
// empty path gives root itself.
engine::Node* findPath(engine::Node* root, std::string_view path) {
    engine::Node* node = root;
    while (node && !path.empty()) {
        const size_t slash = path.find('/');
        node = node->getChildByName(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return node;
}

// Adds a sprite of `file` to `target`, at its origin or centred; a missing picture adds nothing.
void place(engine::Node* target, const std::string& file, bool centred) {
    if (!target) return;
    auto sprite = engine::Sprite::create(file);
    if (!sprite) return;
    if (centred) {
        const engine::Size size = target->getContentSize();
        sprite->setPosition(size.width / 2, size.height / 2);
    }
    target->addChild(sprite);
}

// place only adds, so an applier that skipped this would leave the earlier choice showing together
// with the new one.
void empty(engine::Node* target) {
    if (target) target->removeAllChildren();
}

void sparkle(bool effect, engine::Node* target) {
    if (effect && target) KivoEffectManager::getInstance()->addDressUpPar(target);
}

using Applier = void (SaveFaceView::*)(bool, KivoListIconView*, const engine::Vec2&);
struct Kind {
    const char* name;
    Applier applier;
};
// The names must match the kind strings the appliers pass to addListIcon. With a name that is not
// in this table the icon would still fly, but its landing would change nothing.
const Kind kKinds[] = {
    {"scald_shabu", &SaveFaceView::addScaldShaBu},
    {"scald_qiupai", &SaveFaceView::addScaldQiuPai},
    {"makeup_tongkong", &SaveFaceView::addMakeUpYanJing},
    {"makeup_toufa", &SaveFaceView::addMakeUpTouFa},
    {"makeup_erhuan", &SaveFaceView::addMakeUpErHuan},
    {"makeup_toushi", &SaveFaceView::addMakeUpTouShi},
    {"dressup_toufa", &SaveFaceView::addDressUpTouFa},
    {"dressup_toushi", &SaveFaceView::addDressUpTouShi},
    {"dressup_yifu", &SaveFaceView::addDressUpYiFu},
    {"dressup_shangyi", &SaveFaceView::addDressUpShangYi},
    {"dressup_xiayi", &SaveFaceView::addDressUpXiaYi},
    {"dressup_wazi", &SaveFaceView::addDressUpWaZi},
    {"dressup_xiezi", &SaveFaceView::addDressUpXieZi},
    {"dressup_xianglian", &SaveFaceView::addDressUpXiangLian},
    {"dressup_erhuan", &SaveFaceView::addDressUpErHuan},
    {"dressup_shouchi", &SaveFaceView::addDressUpShouChi},
};
}  // namespace

// The UI node wins when both trees hold the path. The result can be null, since one applier may
// run in views whose layouts lack some of its targets.
engine::Node* SaveFaceView::findTarget(const std::string& path) const {
    if (engine::Node* found = findPath(getUINode(), path)) return found;
    return findPath(getUIBgNode(), path);
}

// The applier gets no icon, so it changes the pictures at once instead of starting another flight.
// That is what ends the round trip begun by addListIcon.
bool SaveFaceView::onApplyKind(const std::string& kind, bool effect) {
    for (const Kind& k : kKinds) {
        if (kind == k.name) {
            (this->*k.applier)(effect, nullptr, engine::Vec2{});
            return true;
        }
    }
    return false;
}

void SaveFaceView::onSaveFace() {
    engine::Node* ui = getUINode();
    engine::Node* face = ui ? ui->getChildByName("face") : nullptr;
    // Leaving here, before the stored snapshot is dropped, keeps the old face when this view has
    // none to render.
    if (!face) return;
    KivoData* data = KivoData::getInstance();
    // The game state's reference to the old snapshot is its only one once the screens that showed
    // it are gone; dropping it here releases it.
    data->setSaveFace(nullptr);

    const engine::Size window = getApp()->getWindowSize();
    const int width = static_cast<int>(window.width);
    const int height = static_cast<int>(window.height);
    // The texture covers the whole window, so the face is drawn at its place on screen and not at
    // the texture's corner. If creation fails, KivoData is left without a snapshot and addSaveFace
    // keeps the layout's face.
    std::shared_ptr<engine::RenderTexture> snapshot = engine::RenderTexture::create(width, height);
    if (!snapshot) return;
    // Clearing to zero alpha keeps everything around the face see-through when the snapshot lies
    // over another girl.
    snapshot->beginWithClear(0, 0, 0, 0);
    snapshot->visitNode(*face);
    snapshot->end();

    // The sprite's anchor is moved to the face's point within the window-sized picture, so
    // positioning the snapshot later positions the face. In a 768 x 1024 window a face at world
    // (384, 768) gives the anchor (0.5, 0.75).
    const engine::Vec2 world =
        face->getParent() ? face->getParent()->convertToWorldSpace(face->getPosition()) : face->getPosition();
    snapshot->getSprite()->setAnchorPoint({world.x / window.width, world.y / window.height});
    // The content size records how large the face was on screen, not the size of the texture;
    // addSaveFace divides by it to fit another face node.
    const engine::Size size = face->getContentSize();
    snapshot->setContentSize({size.width * KivoScreenManager::getScreenNodeScaleX(face),
                              size.height * KivoScreenManager::getScreenNodeScaleY(face)});
    // KivoData's reference lets the snapshot outlive this view, which holds it only as a child.
    data->setSaveFace(snapshot);
    // It leaves with this view; parked here it stays out of sight until a face shows it.
    snapshot->setVisible(false);
    addChild(snapshot);
}

// Needs the UI layout in place, as it looks for "girl/face" there and does nothing without it. The
// local shared pointer keeps the snapshot alive while it changes parents.
void SaveFaceView::addSaveFace() {
    std::shared_ptr<engine::RenderTexture> snapshot = KivoData::getInstance()->getSaveFace();
    if (!snapshot) return;
    engine::Node* face = findPath(getUINode(), "girl/face");
    if (!face) return;
    // Clears the layout's own face parts, which would otherwise show along with the snapshot. If
    // the snapshot already hangs here it is taken off too and added again below.
    face->removeAllChildren();
    // One parent at a time: a view still showing it gives it up.
    if (snapshot->getParent()) snapshot->removeFromParentAndCleanup(false);
    face->addChild(snapshot);
    snapshot->setVisible(true);
    const engine::Size faceSize = face->getContentSize();
    const engine::Size shot = snapshot->getContentSize();
    snapshot->setPosition(faceSize.width / 2, faceSize.height / 2);
    // Stretches the recorded face size to this node's size on each axis: a face saved 200 wide and
    // shown on a node 300 wide gets scale 1.5. A zero size skips the division and leaves the scale
    // alone.
    if (shot.width > 0 && shot.height > 0)
        snapshot->setScale(faceSize.width / shot.width, faceSize.height / shot.height);
}

// Without a target, an icon or a parent for the target there is no flight, and so no landing that
// would apply the item.
void SaveFaceView::addListIcon(engine::Node* target, KivoListIconView* icon, const engine::Vec2& start,
                               const std::string& kind) {
    if (!target || !icon || !target->getParent()) return;
    auto flyer = engine::Sprite::create(icon->getFileName());
    if (!flyer) return;
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    effects->addChild(flyer);
    flyer->setPosition(effects->convertToNodeSpace(start));
    flyer->setScale(KivoScreenManager::getInstance()->getScreenSmallScale());

    // The callbacks hold the flyer weakly because the flyer owns the actions that own them; a
    // shared pointer would close a cycle.
    std::weak_ptr<engine::Node> weakFlyer = flyer;
    auto spinOnce = engine::Sequence::create({
        engine::RotateTo::create(kHalfSpinSeconds, 180.0f),
        engine::RotateTo::create(kHalfSpinSeconds, 360.0f),
        engine::CallFunc::create([weakFlyer] {
            if (auto f = weakFlyer.lock()) f->setRotation(0.0f);
        }),
    });
    // Each pass ends by setting the rotation back to 0, so the second pass turns through 180 and
    // 360 degrees just like the first. This runs beside the move below, as a separate action.
    flyer->runAction(engine::Repeat::create(spinOnce, 2));

    // The landing point is fixed at take-off, so a target that moves during the flight is not
    // followed. It passes through world space because the flyer lives in the effect layer and the
    // target in the view's layout.
    const engine::Vec2 world = target->getParent()->convertToWorldSpace(target->getPosition());
    // The flight is the flyer's: a screen switch that empties the effect layer ends it unlanded.
    std::weak_ptr<engine::Node> self = weak_from_this();
    // The kind is captured by copy, since the caller's string may be gone by the landing. The view
    // is held weakly: if it has gone, the flyer is still removed but nothing is applied.
    flyer->runAction(engine::Sequence::create({
        engine::MoveTo::create(kFlightSeconds, effects->convertToNodeSpace(world)),
        engine::CallFunc::create([self, weakFlyer, kind] {
            if (auto view = std::static_pointer_cast<SaveFaceView>(self.lock()))
                view->onApplyKind(kind, true);
            if (auto f = weakFlyer.lock()) f->removeFromParent();
        }),
    }));
}

// The number is read by the caller before any flight and is used only when there is no icon. The
// landing enters through the applier again and reads a fresh one. Nothing here rejects 0: the
// target is emptied, and the file name ending in "0.png" adds a sprite only if such a picture
// exists.
void SaveFaceView::applyOne(const char* kind, const char* target, const char* prefix, int number,
                            bool centred, bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    engine::Node* node = findTarget(target);
    if (icon) {
        addListIcon(node, icon, start, kind);
        return;
    }
    if (!node) return;
    empty(node);
    place(node, picture(prefix, number), centred);
    sparkle(effect, node);
}

// Front and back are always emptied together, so going from hair 2 to hair 1 also removes the back
// piece of hair 2. The flight aims at the front, and the sparkle appears there too.
void SaveFaceView::applyHair(const char* kind, const char* front, const char* back, const char* folder,
                             bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    engine::Node* hair = findTarget(front);
    if (icon) {
        addListIcon(hair, icon, start, kind);
        return;
    }
    engine::Node* backPiece = findTarget(back);
    empty(hair);
    empty(backPiece);
    const int number = KivoData::getInstance()->getTouFa();
    const std::string base = folder;
    place(hair, picture(base + "pd_toufa", number), false);
    if (number != kHairWithoutBack) place(backPiece, picture(base + "pd_toufahou", number), false);
    sparkle(effect, hair);
}

// One gauze number drives two pictures, the one on the wound and the one on the hand, from
// different folders. The icon flies to the wound only, but both change on landing.
void SaveFaceView::addScaldShaBu(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    engine::Node* wound = findTarget("tangshang/shabu");
    if (icon) {
        addListIcon(wound, icon, start, "scald_shabu");
        return;
    }
    engine::Node* hand = findTarget("huli/shabu");
    empty(wound);
    empty(hand);
    const int number = KivoData::getInstance()->getShaBu();
    place(wound, picture("pd_1_tangshang/pd_tangshang/pd_shabu", number), true);
    if (hand) {
        // Makes the node fully opaque before the new gauze goes in, whatever opacity it was left
        // with.
        hand->setOpacity(255);
        place(hand, picture("pd_1_tangshang/pd_shiyong/pd_shoushabu", number), true);
    }
    sparkle(effect, wound);
}

// Changes textures in place, so each target must itself be a sprite; the casts skip a node that is
// missing or of another type.
void SaveFaceView::addScaldQiuPai(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    engine::Node* broken = findTarget("girl/wangqiu_/pd_huai2");
    if (icon) {
        addListIcon(broken, icon, start, "scald_qiupai");
        return;
    }
    const int number = KivoData::getInstance()->getQiuPai();
    // Both are pictures of the layout that change; nothing is added or emptied.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(broken))
        (void)sprite->setTexture(picture("pd_2_niushang/pd_wangqiu/pd_qiupai", number));
    if (auto* sprite = dynamic_cast<engine::Sprite*>(findTarget("girl/qiupai")))
        (void)sprite->setTexture(picture("pd_2_niushang/pd_st/pd_qiupai", number));
    sparkle(effect, broken);
}

void SaveFaceView::addMakeUpYanJing(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("makeup_tongkong", "face/tongkong", "pd_3_huazhuang/pd_zhuangban/pd_tongkong",
             KivoData::getInstance()->getTongKong(), false, effect, icon, start);
}

void SaveFaceView::addMakeUpTouFa(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyHair("makeup_toufa", "toufa", "toufa_hou", kMakeUpFolder, effect, icon, start);
}

void SaveFaceView::addMakeUpErHuan(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("makeup_erhuan", "erhuan", "pd_3_huazhuang/pd_zhuangban/pd_erhuan",
             KivoData::getInstance()->getErHuan(), false, effect, icon, start);
}

// Head ornament, earrings and hair read the same stored numbers here as in dress-up, so a choice
// made in one step shows in the other, from that step's own picture folder.
void SaveFaceView::addMakeUpTouShi(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("makeup_toushi", "toushi", "pd_3_huazhuang/pd_zhuangban/pd_toushi",
             KivoData::getInstance()->getTouShi(), false, effect, icon, start);
}

void SaveFaceView::addDressUpTouFa(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyHair("dressup_toufa", "girl/toufa", "girl/toufa_hou", kDressUpFolder, effect, icon, start);
}

void SaveFaceView::addDressUpTouShi(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("dressup_toushi", "girl/toushi", "pd_4_zhuangban/pd_zhuangban/pd_toushi",
             KivoData::getInstance()->getTouShi(), true, effect, icon, start);
}

// Emptying both nodes first matters when dress 5 gives way to dress 3: the second has no back
// part, and the old one would stay behind the girl.
void SaveFaceView::addDressUpYiFu(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    engine::Node* dress = findTarget("girl/lianyi");
    if (icon) {
        addListIcon(dress, icon, start, "dressup_yifu");
        return;
    }
    engine::Node* back = findTarget("girl/yifu_hou");
    empty(dress);
    empty(back);
    KivoData* data = KivoData::getInstance();
    const int number = data->getYiFu();
    // Number 0 means no dress. The top and bottom appliers rely on this exit: they store 0 and
    // call here just to clear the nodes.
    if (number < 1) return;
    const std::string file = picture("pd_4_zhuangban/pd_zhuangban/pd_lianyi", number);
    place(dress, file, false);
    // These two dresses have a part that hangs behind the girl.
    if (number == 1 || number == 5) place(back, file, false);
    // A dress replaces top and bottom.
    if (data->getShangYi() > 0) {
        // The 0 is stored before the call, so the top's applier empties its node and returns
        // early. Were the old number still there, it would find the dress stored and remove it
        // again.
        data->setShangYi(0);
        addDressUpShangYi(true, nullptr, {});
    }
    if (data->getXiaYi() > 0) {
        data->setXiaYi(0);
        addDressUpXiaYi(true, nullptr, {});
    }
    sparkle(effect, dress);
}

// Choosing top 2 over dress 3 stores dress 0, clears the dress, then stores and shows bottom 1.
// With no dress stored, the bottom is left as it is.
void SaveFaceView::addDressUpShangYi(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    engine::Node* top = findTarget("girl/shangyi");
    if (icon) {
        addListIcon(top, icon, start, "dressup_shangyi");
        return;
    }
    empty(top);
    KivoData* data = KivoData::getInstance();
    const int number = data->getShangYi();
    if (number < 1) return;
    place(top, picture("pd_4_zhuangban/pd_zhuangban/pd_shangyi", number), false);
    // A top replaces a dress, and the girl gets the first bottom with it.
    if (data->getYiFu() > 0) {
        // Must come before the bottom is applied: a dress still stored would make addDressUpXiaYi
        // replace the chosen top with top 1.
        data->setYiFu(0);
        addDressUpYiFu(true, nullptr, {});
        data->setXiaYi(1);
        addDressUpXiaYi(true, nullptr, {});
    }
    sparkle(effect, top);
}

// Mirrors addDressUpShangYi. The two do not loop, because the dress number is already 0 when one
// calls the other and the branch below is skipped.
void SaveFaceView::addDressUpXiaYi(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    engine::Node* bottom = findTarget("girl/xiayi");
    if (icon) {
        addListIcon(bottom, icon, start, "dressup_xiayi");
        return;
    }
    empty(bottom);
    KivoData* data = KivoData::getInstance();
    const int number = data->getXiaYi();
    if (number < 1) return;
    place(bottom, picture("pd_4_zhuangban/pd_zhuangban/pd_xiayi", number), false);
    // A bottom replaces a dress, and the girl gets the first top with it.
    if (data->getYiFu() > 0) {
        data->setYiFu(0);
        addDressUpYiFu(true, nullptr, {});
        data->setShangYi(1);
        addDressUpShangYi(true, nullptr, {});
    }
    sparkle(effect, bottom);
}

void SaveFaceView::addDressUpWaZi(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("dressup_wazi", "girl/wazi", "pd_4_zhuangban/pd_zhuangban/pd_wazi",
             KivoData::getInstance()->getWaZi(), true, effect, icon, start);
}

void SaveFaceView::addDressUpXieZi(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("dressup_xiezi", "girl/xiezi", "pd_4_zhuangban/pd_zhuangban/pd_xiezi",
             KivoData::getInstance()->getShoe(), true, effect, icon, start);
}

void SaveFaceView::addDressUpXiangLian(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("dressup_xianglian", "girl/xianglian", "pd_4_zhuangban/pd_zhuangban/pd_xianglian",
             KivoData::getInstance()->getXiangLian(), true, effect, icon, start);
}

void SaveFaceView::addDressUpErHuan(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("dressup_erhuan", "girl/erhuan", "pd_4_zhuangban/pd_zhuangban/pd_erhuan",
             KivoData::getInstance()->getErHuan(), true, effect, icon, start);
}

void SaveFaceView::addDressUpShouChi(bool effect, KivoListIconView* icon, const engine::Vec2& start) {
    applyOne("dressup_shouchi", "girl/shouchi", "pd_4_zhuangban/pd_zhuangban/pd_shouchi",
             KivoData::getInstance()->getShouChi(), true, effect, icon, start);
}

// Expects the view's layouts to be loaded. The dress goes before bottom and top so that a stored
// dress zeroes both numbers first: dress 5 with top 2 ends as dress 5 alone. With top or bottom
// first, the dress would be removed instead.
void SaveFaceView::addDressUpLook() {
    const engine::Vec2 none;
    addDressUpTouFa(false, nullptr, none);
    addDressUpTouShi(false, nullptr, none);
    addDressUpXiangLian(false, nullptr, none);
    addDressUpXieZi(false, nullptr, none);
    // Socks are part of the saved look too: without them a girl who chose socks would lose them
    // on the way back to dress-up and to the show.
    addDressUpWaZi(false, nullptr, none);
    addDressUpErHuan(false, nullptr, none);
    addDressUpShouChi(false, nullptr, none);
    addDressUpYiFu(false, nullptr, none);
    addDressUpXiaYi(false, nullptr, none);
    addDressUpShangYi(false, nullptr, none);
}

void SaveFaceView::onEye() {
    // The blink runs on this view, so it ends with it.
    auto setEyesClosed = [this](bool closed) {
        if (engine::Node* eyes = findTarget("girl/biyan")) eyes->setVisible(closed);
    };
    // The eyes are looked up on each change, so a layout without them just shows no blink. Each
    // call adds another endless loop, so call it once per view.
    runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::CallFunc::create([setEyesClosed] { setEyesClosed(false); }),
        engine::DelayTime::create(kEyeOpenSeconds),
        engine::CallFunc::create([setEyesClosed] { setEyesClosed(true); }),
        engine::DelayTime::create(kEyeClosedSeconds),
    })));
}
