/*
 * Runs the makeup tray, where taps open lists and drags paint. A tap is matched by tool name
 * against a table that gives the list and the kind of feedback. A drag passes through began, moved
 * and ended: began dresses up the dragged picture, moved works out the point under the brush tip
 * and paints there, and ended closes the stroke. The colour is not kept here but read from
 * KivoData each time, so a choice made in the list is picked up by the next move. Paint collects
 * in one canvas per face part, cleared when the tray exits.
 */
#include "game/steps/beauty/MakeUpToolView.h"

#include <memory>

#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoSoundManager.h"
#include "game/paint/KivoDrawManager.h"
#include "game/state/KivoData.h"
#include "game/steps/beauty/MakeUpListView.h"
#include "game/steps/beauty/MakeUpView.h"
#include "game/ui/KivoLocks.h"

KivoViewInstance<MakeUpToolView> MakeUpToolView::MakeUpToolViewInstance;

namespace {

constexpr const char* kLayout = "3_huazhuang_ui.csb";
constexpr const char* kPaintFolder = "pd_3_huazhuang/pd_zhuangban/";
constexpr const char* kTipFolder = "pd_3_huazhuang/pd_shiyong/shuatou/";
constexpr const char* kTrailParticle = "gensui.plist";
constexpr const char* kTrailSound = "xingxing.mp3";
constexpr const char* kPaintSound = "shua.mp3";
// The brushes drawn slanted lean their tip by this much; 0.66577375 carries it into the paint point.
constexpr float kSlant = 0.66577375f;

// A painting brush: the face part it paints, its layer pictures, its colour and where its tip is.
struct Brush {
    // The name of the tool's node in the tray, which is how a tap or drag finds its row.
    const char* tool;
    const char* part;
    // Also the key of the canvas the paint collects in. It stays the same for every colour, so
    // strokes of different colours land on one layer.
    const char* canvas;  // in kPaintFolder
    const char* source;  // + N + ".png", in kPaintFolder
    // The getter of the chosen number. It is called on the KivoData instance at the moment of use,
    // so the table holds no copy that could go stale.
    int (KivoData::*number)() const;
    int radius;
    const char* tipColour;  // + N + ".png", in kTipFolder
    MAKE_UP_LIST list;
    // Where the coloured tip sprite is attached to the dragged picture; the paint point is worked
    // out separately by paintPoint.
    engine::Vec2 tip;  // in the dragged picture
    // The finger point F, the dragged picture's size (W, H) and scale (sx, sy) -> the paint point.
    engine::Vec2 (*paintPoint)(engine::Vec2 f, engine::Size size, float sx, float sy);
};

// In the order in which a drag's moves paint with them.
const Brush kBrushes[] = {
    {"yanxianbi",
     "yanxian",
     "pd_yanxian1.png",
     "pd_yanxian",
     &KivoData::getYanXian,
     30,
     "pd_yanxianse",
     MAKE_UP_YANXIAN,
     {7.29f, 163.36f},
     [](engine::Vec2 f, engine::Size s, float sx, float sy) {
         // This picture is not turned, so its own width and height give the way to the tip. For a
         // finger at (300, 300) and a 100 by 200 picture at scale 1, the paint lands at (245,
         // 410).
         return engine::Vec2(f.x - 0.55f * s.width * sx, f.y + 0.55f * s.height * sy);
     }},
    {"meibi",
     "meimao",
     "pd_meimao1.png",
     "pd_meimao",
     &KivoData::getMeiMao1,
     15,
     "pd_meibise",
     MAKE_UP_MEIMAO,
     {7.83f, 212.16f},
     [](engine::Vec2 f, engine::Size s, float sx, float sy) {
         // The picture is turned by -45 degrees, so its length runs up and to the left and the
         // height serves both axes. With a height of 200 at scale 1 the offset is 0.55 * 200 *
         // 0.6658, about 73, and a finger at (300, 300) paints near (227, 373).
         return engine::Vec2(f.x - 0.55f * s.height * sx * kSlant, f.y + 0.55f * s.height * sy * kSlant);
     }},
    {"jiemao_shua",
     "jiemao",
     "pd_jiemao0.png",
     "pd_jiemao",
     &KivoData::getJieMao1,
     30,
     "pd_jiemaose",
     MAKE_UP_JIEMAO,
     {18.09f, 184.45f},
     [](engine::Vec2 f, engine::Size s, float, float sy) {
         // Same slanted reckoning as for "meibi", but with half the height.
         return engine::Vec2(f.x - 0.5f * s.height * sy * kSlant, f.y + 0.5f * s.height * sy * kSlant);
     }},
    {"yanying_shua",
     "yanying",
     "pd_yanying0.png",
     "pd_yanying",
     &KivoData::getYanYing,
     30,
     "pd_yanyingse",
     MAKE_UP_YANYING,
     {24.68f, 63.67f},
     [](engine::Vec2 f, engine::Size s, float sx, float sy) {
         return engine::Vec2(f.x - 0.5f * s.width * sx, f.y + 0.5f * s.height * sy);
     }},
    {"saihong_shua",
     "saihong",
     "pd_saihong0.png",
     "pd_saihong",
     &KivoData::getSaiHong,
     30,
     "pd_saihongse",
     MAKE_UP_SAIHONG,
     {32.45f, 71.86f},
     [](engine::Vec2 f, engine::Size s, float sx, float sy) {
         return engine::Vec2(f.x - 0.49f * s.width * sy, f.y + 0.48f * s.height * sx);
     }},
    {"kouhong",
     "kouhong",
     "pd_kouhong1.png",
     "pd_kouhong",
     &KivoData::getKouHong,
     30,
     "pd_kouhongse",
     MAKE_UP_KOUHONG,
     {31.7f, 162.19f},
     [](engine::Vec2 f, engine::Size s, float sx, float sy) {
         return engine::Vec2(f.x - 0.5f * s.height * sy * kSlant, f.y + 0.5f * s.height * sx * kSlant);
     }},
};

// Returns null for a name that does not paint, so callers also use it to ask whether a tool is a
// painting brush.
const Brush* findBrush(const std::string& name) {
    for (const Brush& brush : kBrushes) {
        if (name == brush.tool) return &brush;
    }
    return nullptr;
}

// For "kouhong" and number 5 this gives "pd_3_huazhuang/pd_shiyong/shuatou/pd_kouhongse5.png".
std::string tipPicture(const Brush& brush, int number) {
    return std::string(kTipFolder) + brush.tipColour + std::to_string(number) + ".png";
}

// How a dragged picture is turned and anchored, and where its particle or tip goes.
struct DragLook {
    const char* tool;
    // Read only for the three care brushes, to place their trail; the painting brushes place their
    // tip from Brush::tip.
    engine::Vec2 at;
    float rotation;
    // When false, the dragged picture keeps the anchor it already has and the field below is
    // ignored.
    bool anchored;  // anchor below
    engine::Vec2 anchor;
};

const DragLook kDragLooks[] = {
    {"bb_shua", {23.0f, 124.86f}, -45.0f, true, {0.5f, 0.0f}},
    {"hufu_shua", {39.43f, 60.79f}, 0.0f, false, {}},
    {"meibai_shua", {18.07f, 157.72f}, -45.0f, true, {0.5f, 0.0f}},
    {"meibi", {7.83f, 212.16f}, -45.0f, false, {}},
    {"yanxianbi", {7.29f, 163.36f}, 0.0f, false, {}},
    {"jiemao_shua", {18.09f, 184.45f}, -45.0f, false, {}},
    {"yanying_shua", {24.68f, 63.67f}, 0.0f, false, {}},
    {"saihong_shua", {32.45f, 71.86f}, 0.0f, true, {0.79f, 0.23f}},
    {"kouhong", {31.7f, 162.19f}, -45.0f, false, {}},
};

// Every care brush and painting brush has a row here; other names give null and their picture
// stays as it is.
const DragLook* findLook(const std::string& name) {
    for (const DragLook& look : kDragLooks) {
        if (name == look.tool) return &look;
    }
    return nullptr;
}

void applyLook(engine::Node* dragged, const DragLook& look) {
    if (!dragged) return;
    if (look.anchored) dragged->setAnchorPoint(look.anchor);
    if (look.rotation != 0.0f) dragged->setRotation(look.rotation);
}

// These three have no Brush row, so dragging them never touches a canvas.
bool isCareBrush(const std::string& name) {
    return name == "bb_shua" || name == "hufu_shua" || name == "meibai_shua";
}

}  // namespace

void MakeUpToolView::onRun() {
    setIsVertical(false);
    setDropType(TOOL_DROP_PULL_OUT);
    addUINode(KivoReaderManager::getInstance()->getNodeFromStudio(kLayout, ALIGN_BOTTOM, SCALE_SMALL));
    setMaxPage(kPages);
    onInitPage(false);
    // Set last, so the list entries reach the tray through it only after the pages are set up.
    MakeUpToolViewInstance = this;
}

void MakeUpToolView::onExit() {
    // The painting lasts as long as the step; the snapshot taken before leaving keeps it.
    KivoDrawManager* paint = KivoDrawManager::getInstance();
    // The key has to be the same folder and canvas name that onToolDropMoved paints with, or the
    // old paint would stay behind.
    for (const Brush& brush : kBrushes) paint->onClearDrawImage(std::string(kPaintFolder) + brush.canvas);
    MoveToolView::onExit();
}

void MakeUpToolView::onToolClick(engine::Touch*) {
    auto* view = dynamic_cast<MakeUpView*>(getParent());
    onInitTool();
    engine::Node* click = getClickNode();
    if (!click) return;
    KivoLocks* locks = KivoLocks::current();
    // A locked tool passes the tap to the lock handling and opens no list.
    if (locks && locks->getNodeIsLock(click)) {
        locks->onClickNodeLock(click);
        return;
    }
    auto openList = [view](int list) {
        if (view) view->onAddList(list);
    };
    // All three kinds open a list. BOX also calls changeGRAYNodeToWhite on the tapped box, HOP
    // also calls onToolClickJump, and LIST does nothing more.
    struct Tap {
        const char* tool;
        int list;
        enum { LIST, BOX, HOP } kind;
    };
    static const Tap kTaps[] = {
        {"tongkong", MAKE_UP_TONGKONG, Tap::LIST},   {"yanxianhe", MAKE_UP_YANXIAN, Tap::BOX},
        {"yanyinghe", MAKE_UP_YANYING, Tap::BOX},    {"jiemaohe", MAKE_UP_JIEMAO, Tap::BOX},
        {"saihonghe", MAKE_UP_SAIHONG, Tap::BOX},    {"meibihe", MAKE_UP_MEIMAO, Tap::BOX},
        {"meibi", MAKE_UP_MEIMAO, Tap::HOP},         {"kouhong", MAKE_UP_KOUHONG, Tap::HOP},
        {"saihong_shua", MAKE_UP_SAIHONG, Tap::HOP}, {"jiemao_shua", MAKE_UP_JIEMAO, Tap::HOP},
        {"yanying_shua", MAKE_UP_YANYING, Tap::HOP}, {"saishang", MAKE_UP_SAISHANG, Tap::HOP},
        {"toufa", MAKE_UP_TOUFA, Tap::HOP},          {"toushi", MAKE_UP_TOUSHI, Tap::HOP},
        {"erhuan", MAKE_UP_ERHUAN, Tap::HOP},        {"yanxianbi", MAKE_UP_YANXIAN, Tap::HOP},
    };
    const std::string& name = click->getName();
    // Names are unique in the table, so the first match ends the search. A tool without a row,
    // such as a care brush, does nothing on a tap beyond the reset above.
    for (const Tap& tap : kTaps) {
        if (name != tap.tool) continue;
        if (tap.kind == Tap::BOX) changeGRAYNodeToWhite(click);
        if (tap.kind == Tap::HOP) onToolClickJump();
        openList(tap.list);
        return;
    }
}

void MakeUpToolView::addForeverJumpTool(const std::string& name) {
    // Resets the tools first, before the newly chosen one starts to hop.
    onInitTool();
    engine::Node* found = nullptr;
    forEachTool([&](engine::Node*, engine::Node* tool) {
        // The walk goes on over the remaining tools, so the check on found is what keeps the first
        // match.
        if (!found && tool->getName() == name) found = tool;
    });
    if (!found) return;
    if (const Brush* brush = findBrush(name)) {
        const int number = (KivoData::getInstance()->*brush->number)();
        auto* tip = dynamic_cast<engine::Sprite*>(found->getChildByName(kTipName));
        // Tip pictures are used from number 1 up; with 0 the tip keeps the picture it has. A
        // missing tip sprite does not prevent the hop.
        if (tip && number >= 1) (void)tip->setTexture(tipPicture(*brush, number));
    }
    onForeverJumpTool(name);
}

// Returns true only when a drag has really started. Care brushes get a trail and a looping sound,
// painting brushes open their list and get a coloured tip, and other tools are refused.
bool MakeUpToolView::onToolDropBegan(engine::Touch* touch) {
    engine::Node* tool = getClickNode();
    if (!tool) return false;
    auto* view = dynamic_cast<MakeUpView*>(getParent());
    const std::string& name = tool->getName();
    if (isCareBrush(name)) {
        // The tool is recorded before the drag begins, and the move and end handlers read it back
        // to know what is being dragged.
        setDropNode(tool);
        onDropBegin(touch, "", false, false);
        engine::Sprite* dragged = getDropingView();
        const DragLook* look = findLook(name);
        if (dragged && look) {
            if (auto trail = engine::ParticleSystem::create(kTrailParticle)) {
                trail->setPosition(look->at);
                dragged->addChild(trail, -1);
            }
            applyLook(dragged, *look);
        }
        // The loop runs until onToolDropEnded stops it.
        KivoSoundManager::getInstance()->onPlayLoopEffect(kTrailSound);
        return true;
    }
    if (name == "tongkong") {
        if (view) view->onAddList(MAKE_UP_TONGKONG);
        // Eye colour has no brush, so there is nothing to drag. MakeUpView::onAddList toggles this
        // list, so pulling at it again closes it.
        return false;
    }
    const Brush* brush = findBrush(name);
    if (!brush) return false;
    // Opening the list along with the drag shows the colours of the brush in hand.
    if (view) view->onAddList(brush->list);
    setDropNode(tool);
    onDropBegin(touch, "", false, false);
    if (engine::Sprite* dragged = getDropingView()) {
        if (const DragLook* look = findLook(name)) applyLook(dragged, *look);
        const int number = (KivoData::getInstance()->*brush->number)();
        if (auto tip = engine::Sprite::create(tipPicture(*brush, number))) {
            // The tip is a child of the dragged picture, so it moves and turns with it.
            tip->setPosition(brush->tip);
            dragged->addChild(tip);
        }
    }
    // Starts the stroke that onDrawEnd closes in onToolDropEnded; only painting brushes get this
    // far.
    KivoDrawManager::getInstance()->onDrawBegan(touch->getLocation());
    if (name == "kouhong") onToolDropMove();
    return true;
}

void MakeUpToolView::onToolDropMoved(engine::Touch* touch) {
    engine::Node* tool = getDropNode();
    if (!tool) return;
    auto* view = dynamic_cast<MakeUpView*>(getParent());
    engine::Node* ui = view ? view->getUINode() : nullptr;
    engine::Node* face = ui ? ui->getChildByName(MakeUpView::kFaceName) : nullptr;
    engine::Sprite* dragged = getDropingView();
    // Painting needs both the face and the dragged picture; without either the tool still follows
    // the finger through onDropMove below.
    if (face && dragged) {
        for (const Brush& brush : kBrushes) {
            if (tool->getName() != brush.tool) continue;
            const engine::Vec2 point = brush.paintPoint(touch->getLocation(), dragged->getContentSize(),
                                                        dragged->getScaleX(), dragged->getScaleY());
            auto* part = dynamic_cast<engine::Sprite*>(face->getChildByName(brush.part));
            const int number = (KivoData::getInstance()->*brush.number)();
            // With lipstick 5 chosen, paint is taken from "pd_kouhong5.png" and collects in the
            // canvas "pd_kouhong1.png".
            KivoDrawManager::getInstance()->onDrawImage(
                part, point, std::string(kPaintFolder) + brush.canvas,
                std::string(kPaintFolder) + brush.source + std::to_string(number) + ".png", DRAW_COPY,
                brush.radius, true);
            // The sound follows the paint point and not the finger, so it is heard only while the
            // tip is over the face part.
            if (part && getIsClickNode(part, point)) onPlayEffect(kPaintSound);
        }
    }
    onDropMove(touch);
}

void MakeUpToolView::onToolDropEnded(engine::Touch* touch) {
    engine::Node* tool = getDropNode();
    // Care brushes never called onDrawBegan, so they must not end a stroke either.
    if (tool && findBrush(tool->getName())) KivoDrawManager::getInstance()->onDrawEnd();
    // Stopped whatever the tool was; painting brushes did not start this loop.
    KivoSoundManager::getInstance()->onStopLoopEffect(kTrailSound);
    onDropEnd(touch);
}

void MakeUpToolView::onDropEndCallBack(engine::Touch*) { onRemoveDropView(DROP_NODE_SHOW); }
