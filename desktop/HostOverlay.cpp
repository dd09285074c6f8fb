/*
 * Mirrors the host simulator's state into scene nodes and turns finger touches back into calls on
 * it. sync() attaches the layer to the running scene, rebuilds the node tree when the host's
 * version or the window size differs from the last build, then updates countdowns and progress
 * bars in place. Touches are tested against the top screen's node alone. m_pressed remembers by
 * name the button each finger went down on, which outlives a rebuild that replaces the nodes,
 * while a new top screen makes it forget them.
 */
#include "desktop/HostOverlay.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "desktop/HostBox.h"
#include "desktop/HostSimulator.h"
#include "engine/app/App.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"

namespace desktop {
namespace {

using engine::Color3B;
using engine::Node;
using engine::Size;
using engine::Vec2;
using Kind = HostSimulator::ScreenKind;

constexpr Color3B kInk{40, 40, 52};
constexpr Color3B kPaper{250, 247, 238};
constexpr Color3B kBlue{70, 130, 220};
constexpr Color3B kGreen{70, 170, 90};
constexpr Color3B kRed{210, 80, 70};
constexpr Color3B kGrey{120, 120, 130};

// These become node names, so script paths through the layer depend on them.
const char* screenName(Kind kind) {
    switch (kind) {
        case Kind::Interstitial: return "interstitial";
        case Kind::Video: return "video";
        case Kind::Exit: return "exit";
        case Kind::Panel: return "panel";
        case Kind::MoreGames: return "moregames";
        case Kind::Gate: return "gate";
    }
    return "screen";
}

// A name is the only mark of a button. A new one must be listed here and handled in press(), or on
// touch down as "hold" is.
bool isButton(const std::string& name) {
    return name == "close" || name == "yes" || name == "no" || name == "hold";
}

// Lays out one host screen; `u` is the size of a design pixel of a 540-pixel-wide window.
class ScreenBuilder {
public:
    ScreenBuilder(Size window, float u) : m_window(window), m_u(u) {}

    // The size is in window pixels, already scaled by the caller, and the centre is in the
    // parent's space.
    std::shared_ptr<Node> box(Node& parent, const std::string& name, Size size, Vec2 centre, Color3B color,
                              uint8_t opacity = 255) {
        std::shared_ptr<HostBox> b = HostBox::create(size, color, opacity);
        b->setName(name);
        b->setAnchorPoint({0.5f, 0.5f});
        b->setPosition(centre);
        parent.addChild(b);
        return b;
    }

    std::shared_ptr<engine::Label> text(Node& parent, const std::string& name, const std::string& value,
                                        float size, Vec2 centre, Color3B color) {
        // Unlike box(), the text size comes in design pixels and is scaled here.
        std::shared_ptr<engine::Label> label = engine::Label::create(value, "", size * m_u);
        if (!label) return nullptr;
        label->setName(name);
        label->setColor(color);
        label->setPosition(centre);
        parent.addChild(label);
        return label;
    }

    void button(Node& parent, const std::string& name, const std::string& caption, Vec2 centre, Size size,
                Color3B color) {
        // The button's size is in design pixels, its centre in window pixels.
        std::shared_ptr<Node> b = box(parent, name, size * m_u, centre, color);
        // The caption is a child of the box, whose space starts at its bottom-left corner, so half
        // the size is the middle.
        text(*b, "text", caption, 22, {b->getContentSize().width / 2, b->getContentSize().height / 2},
             Color3B::WHITE);
    }

    // A centred panel over a dimmed window; returns the panel.
    std::shared_ptr<Node> panel(Node& screen, Size size, uint8_t dim = 170) {
        box(screen, "backdrop", m_window, {m_window.width / 2, m_window.height / 2}, Color3B::BLACK, dim);
        // The caps keep a card inside narrow or low windows. A 440 by 620 card in a 960 by 540
        // window, where u is 1, keeps its width but is cut to 486 high.
        const Size scaled{std::min(size.width * m_u, m_window.width * 0.92f),
                          std::min(size.height * m_u, m_window.height * 0.9f)};
        return box(screen, "card", scaled, {m_window.width / 2, m_window.height / 2}, kPaper);
    }

    // A point of the card, as fractions of its size, in the space of the screen that holds it.
    Vec2 at(const Node& card, float fx, float fy) const {
        // The box is in the space of the card's parent, so what is placed with it must be the
        // card's sibling, not its child. A 440 by 620 card centred in a 540 by 960 window starts
        // at (50, 170), so fractions (0.5, 0.1) give (270, 232).
        const engine::Rect box = card.getBoundingBox();
        return {box.getMinX() + box.size.width * fx, box.getMinY() + box.size.height * fy};
    }
    // The close button in the card's top-right corner.
    void closeButton(Node& screen, const Node& card) {
        const engine::Rect box = card.getBoundingBox();
        const float side = 56 * m_u;
        // The centre lies 0.7 of a side in from both edges, which leaves a margin of 0.2 of a
        // side. The size goes in unscaled because button() scales it.
        button(screen, "close", "X", {box.getMaxX() - side * 0.7f, box.getMaxY() - side * 0.7f}, {56, 56},
               kGrey);
    }

    float u() const { return m_u; }
    Size window() const { return m_window; }

private:
    Size m_window;
    float m_u;
};

// Rounds up, so 4.2 s shows as 5 and 0 appears only when the time is over. The small subtraction
// keeps 3.0000001, left by summed frames, from showing as 4.
int wholeSeconds(double remaining) { return std::max(0, static_cast<int>(std::ceil(remaining - 1e-6))); }

}  // namespace

HostOverlay::HostOverlay(engine::App& app, HostSimulator& host)
    : m_app(app), m_host(host), m_layer(Node::create()) {
    m_layer->setName(kLayerName);
}

// The scene holds the layer as its child, so letting go of m_layer alone would leave the host's
// nodes in it.
HostOverlay::~HostOverlay() {
    if (m_layer && m_layer->getParent()) m_layer->removeFromParent();
}

void HostOverlay::sync() {
    engine::Scene* scene = m_app.getRunningScene();
    // A scene change only moves the layer; its nodes depend on the host and the window, not on the
    // scene. With no running scene the nodes are still built, and are attached by a later call.
    if (scene && m_layer->getParent() != scene) {
        if (m_layer->getParent()) m_layer->removeFromParent();
        scene->addChild(m_layer, kZOrder);
    }
    const Size window = m_app.getWindowSize();
    // Running clocks do not count as a change of the host's state, so they are brought up to date
    // on every call, after a rebuild that may have made new labels and bars.
    if (m_host.version() != m_builtVersion || !(window == m_builtSize)) rebuild();
    updateClocks();
}

void HostOverlay::rebuild() {
    m_builtVersion = m_host.version();
    m_builtSize = m_app.getWindowSize();
    const HostSimulator::Screen* top = m_host.topScreen();
    // 0 stands for no screen.
    const unsigned topSerial = top ? top->serial : 0;
    // The serial tells apart two screens of the same kind. A rebuild caused by a toast or a resize
    // keeps it, so a finger already down on a button can still press it.
    if (topSerial != m_builtTopSerial) {
        // A finger on the old top screen presses nothing on the new one.
        m_pressed.clear();
        m_builtTopSerial = topSerial;
    }
    // The new countdown label starts empty, so its text must be set again even when the figure is
    // the same.
    m_shownSeconds = -1;
    // A raw pointer into the nodes removed next, so it must not outlive them.
    m_topScreen = nullptr;
    m_layer->removeAllChildren();
    const Size window = m_builtSize;
    m_layer->setContentSize(window);
    // The shorter side sets the scale: 1080 by 1920 gives 2, while 200 by 300 would give 0.37 and
    // is held at 0.5 to stay readable.
    ScreenBuilder ui(window, std::max(0.5f, std::min(window.width, window.height) / 540.0f));
    const float u = ui.u();

    if (m_host.isBannerShown()) {
        const float h = 56 * u;
        std::shared_ptr<Node> banner =
            ui.box(*m_layer, "banner", {window.width, h}, {window.width / 2, h / 2}, kInk);
        ui.text(*banner, "text", "Ad banner", 20, {window.width / 2, h / 2}, Color3B::WHITE);
    }

    // Screens come bottom to top and later children cover earlier ones, so the last pass leaves
    // m_topScreen on the one that takes touches.
    for (const HostSimulator::Screen& screen : m_host.screens()) {
        std::shared_ptr<Node> node = Node::create();
        node->setName(screenName(screen.kind));
        node->setContentSize(window);
        m_layer->addChild(node);
        m_topScreen = node.get();
        switch (screen.kind) {
            case Kind::Interstitial: {
                std::shared_ptr<Node> card = ui.panel(*node, {440, 620});
                ui.box(*node, "art", {300 * u, 260 * u}, ui.at(*card, 0.5f, 0.55f), kBlue);
                ui.text(*node, "title", screen.title, 30, ui.at(*card, 0.5f, 0.86f), kInk);
                ui.text(*node, "text", "It closes by itself", 20, ui.at(*card, 0.5f, 0.2f), kGrey);
                // Left empty here; updateClocks(), which sync() calls after the rebuild, fills it
                // in.
                ui.text(*node, "countdown", "", 24, ui.at(*card, 0.5f, 0.1f), kInk);
                ui.closeButton(*node, *card);
                break;
            }
            case Kind::Video: {
                ui.box(*node, "backdrop", window, {window.width / 2, window.height / 2}, {20, 20, 30});
                ui.box(*node, "screen", {window.width * 0.86f, window.width * 0.6f},
                       {window.width / 2, window.height * 0.55f}, {60, 90, 160});
                ui.text(*node, "title", screen.title, 30, {window.width / 2, window.height * 0.82f},
                        Color3B::WHITE);
                ui.text(*node, "countdown", "", 26, {window.width / 2, window.height * 0.3f}, Color3B::WHITE);
                // How much of the video has played.
                std::shared_ptr<Node> bar =
                    ui.box(*node, "progress", {window.width * 0.86f, 8 * u},
                           {window.width * 0.07f, window.height * 0.55f - window.width * 0.3f - 12 * u},
                           {250, 200, 70});
                // With the anchor at its left end, scaling in x makes the bar grow rightward. Its
                // x of 0.07 is the left margin of a box 0.86 of the window wide.
                bar->setAnchorPoint({0.0f, 0.5f});
                bar->setScaleX(0.0f);
                const Size size{56 * u, 56 * u};
                ui.button(*node, "close", "X", {window.width - size.width, window.height - size.height},
                          {56, 56}, kGrey);
                break;
            }
            case Kind::Exit: {
                std::shared_ptr<Node> card = ui.panel(*node, {420, 260});
                ui.text(*node, "title", screen.title, 30, ui.at(*card, 0.5f, 0.72f), kInk);
                ui.button(*node, "yes", "Yes", ui.at(*card, 0.28f, 0.28f), {150, 70}, kGreen);
                ui.button(*node, "no", "No", ui.at(*card, 0.72f, 0.28f), {150, 70}, kRed);
                break;
            }
            case Kind::Panel: {
                std::shared_ptr<Node> card = ui.panel(*node, {440, 360});
                ui.text(*node, "title", screen.title, 32, ui.at(*card, 0.5f, 0.78f), kInk);
                ui.text(*node, "text", "A care and dress-up game\nfor children.\nDesktop edition.", 20,
                        ui.at(*card, 0.5f, 0.42f), kGrey);
                ui.closeButton(*node, *card);
                break;
            }
            case Kind::MoreGames: {
                std::shared_ptr<Node> card = ui.panel(*node, {460, 620});
                ui.text(*node, "title", screen.title, 32, ui.at(*card, 0.5f, 0.9f), kInk);
                const char* names[] = {"Puddle Jump", "Star Garden", "Tiny Bakery"};
                const Color3B colours[] = {kBlue, kGreen, {230, 160, 60}};
                // The tiles' centres sit at 0.7, 0.48 and 0.26 of the card's height. They share
                // one name, and the tags 1 to 3 tell them apart.
                for (int i = 0; i < 3; ++i) {
                    std::shared_ptr<Node> tile =
                        ui.box(*node, "game", {360 * u, 120 * u},
                               ui.at(*card, 0.5f, 0.7f - 0.22f * static_cast<float>(i)), colours[i]);
                    tile->setTag(i + 1);
                    ui.text(*tile, "text", names[i], 24,
                            {tile->getContentSize().width / 2, tile->getContentSize().height / 2},
                            Color3B::WHITE);
                }
                ui.closeButton(*node, *card);
                break;
            }
            case Kind::Gate: {
                std::shared_ptr<Node> card = ui.panel(*node, {440, 420});
                ui.text(*node, "title", "Ask a grown-up", 30, ui.at(*card, 0.5f, 0.84f), kInk);
                std::ostringstream holdText;
                // The stream prints 3.0 as "3" and 2.5 as "2.5", where std::to_string would add
                // six decimals.
                holdText << screen.title << ": hold the button\nfor " << screen.gate.holdSeconds()
                         << (screen.gate.holdSeconds() == 1.0 ? " second" : " seconds");
                ui.text(*node, "text", holdText.str(), 20, ui.at(*card, 0.5f, 0.64f), kGrey);
                const Size holdSize{260, 80};
                ui.button(*node, "hold", "Hold", ui.at(*card, 0.5f, 0.34f), holdSize, kBlue);
                // button() returns nothing, so the node is fetched by name to place the bar below
                // it.
                Node* hold = node->getChildByName("hold");
                std::shared_ptr<Node> bar =
                    ui.box(*node, "progress", {holdSize.width * u, 10 * u},
                           {hold->getPositionX(), hold->getPositionY() - holdSize.height * u * 0.5f - 16 * u},
                           kGreen);
                bar->setAnchorPoint({0.0f, 0.5f});
                // Moving the anchor to the left end would shift the bar by half its width, so x
                // moves back by the same half: 130 pixels when u is 1.
                bar->setPositionX(hold->getPositionX() - holdSize.width * u * 0.5f);
                bar->setScaleX(0.0f);
                ui.closeButton(*node, *card);
                break;
            }
        }
    }

    // The centre of the lowest toast. With u at 1 it is 40 without the banner and 96 above it.
    float y = (m_host.isBannerShown() ? 56 * u : 0.0f) + 40 * u;
    // Toasts are added after the screens and so are drawn over them, but they are not part of
    // m_topScreen and never block a button.
    for (const HostSimulator::Toast& toast : m_host.toasts()) {
        std::shared_ptr<engine::Label> label = engine::Label::create(toast.text, "", 18 * u);
        if (!label) continue;
        // A long path is shrunk to fit the window rather than cut.
        const float room = window.width * 0.96f - 24 * u;
        // In a window 540 wide with u at 1 the room is 494.4, so a label 800 wide is scaled to
        // about 0.62.
        const float fit = label->getContentSize().width > room ? room / label->getContentSize().width : 1.0f;
        label->setScale(fit);
        // The content size does not include the node's scale, so the strip is sized from the
        // product.
        const Size textSize = label->getContentSize() * fit;
        std::shared_ptr<Node> strip =
            ui.box(*m_layer, "toast", {textSize.width + 24 * u, textSize.height + 20 * u},
                   {window.width / 2, y}, kInk, 230);
        label->setName("text");
        label->setPosition(strip->getContentSize().width / 2, strip->getContentSize().height / 2);
        strip->addChild(label);
        y += strip->getContentSize().height + 8 * u;
    }
}

void HostOverlay::updateClocks() {
    const HostSimulator::Screen* top = m_host.topScreen();
    if (!top || !m_topScreen) return;
    // A gate has no countdown; its bar follows the hold and falls back to empty when the button is
    // let go.
    if (top->kind == Kind::Gate) {
        if (Node* bar = m_topScreen->getChildByName("progress"))
            bar->setScaleX(static_cast<float>(top->gate.progress()));
        return;
    }
    // A negative time marks a screen without a clock.
    if (top->remaining < 0.0) return;
    if (top->kind == Kind::Video) {
        const double length = m_host.timings().videoLengthSeconds;
        if (Node* bar = m_topScreen->getChildByName("progress"); bar && length > 0) {
            // With 4 s left of a 10 s video the bar stands at 0.6.
            bar->setScaleX(static_cast<float>(std::clamp(1.0 - top->remaining / length, 0.0, 1.0)));
        }
    }
    const int seconds = wholeSeconds(top->remaining);
    // The text is set only when the whole second changes, not on every frame.
    if (seconds == m_shownSeconds) return;
    m_shownSeconds = seconds;
    if (auto* label = dynamic_cast<engine::Label*>(m_topScreen->getChildByName("countdown"))) {
        label->setString(top->kind == Kind::Video ? "Reward in " + std::to_string(seconds) + " s"
                                                  : "Closes in " + std::to_string(seconds) + " s");
    }
}

// The result points into the current nodes and is good only until the next rebuild.
Node* HostOverlay::buttonAt(Vec2 point) const {
    if (!m_topScreen) return nullptr;
    std::vector<Node*> nodes;
    m_topScreen->collectInDrawOrder(nodes);
    // The top-most drawn button wins.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        if (isButton((*it)->getName()) && (*it)->getWorldBox().containsPoint(point)) return *it;
    }
    return nullptr;
}

// "hold" has no branch because it acts while the finger is down, through pressGate() and
// releaseGate().
void HostOverlay::press(const std::string& button) {
    if (button == "close") m_host.closeTop();
    if (button == "yes") m_host.answerExit(true);
    if (button == "no") m_host.answerExit(false);
}

void HostOverlay::touchBegan(int id, Vec2 point) {
    // Must come first: the hit test needs the nodes of the current state, and a rebuild for a new
    // top screen clears m_pressed, which would wipe an entry made before it.
    sync();
    Node* button = buttonAt(point);
    const std::string name = button ? button->getName() : std::string();
    // A finger that missed the buttons is stored too, with an empty name, so sliding onto a button
    // and lifting there presses nothing.
    m_pressed[id] = name;
    if (name == "hold") m_host.pressGate();
}

void HostOverlay::touchMoved(int id, Vec2 point) {
    const auto it = m_pressed.find(id);
    // The other buttons ignore movement: a finger may slide off and back, since only the place
    // where it lifts counts.
    if (it == m_pressed.end() || it->second != "hold") return;
    Node* button = buttonAt(point);
    if (!button || button->getName() != "hold") {
        // Sliding off the button lets go of it.
        m_host.releaseGate();
        // The entry stays but no longer says "hold", so sliding back does not resume the hold;
        // that takes a new touch.
        it->second.clear();
    }
}

void HostOverlay::touchEnded(int id, Vec2 point) {
    const auto it = m_pressed.find(id);
    // Also reached when a new top screen has cleared the map while the finger was down, for
    // example once a gate has passed.
    if (it == m_pressed.end()) return;
    // Copied, because erasing the entry destroys the string.
    const std::string name = it->second;
    m_pressed.erase(it);
    if (name == "hold") {
        m_host.releaseGate();
        return;
    }
    Node* button = buttonAt(point);
    if (!name.empty() && button && button->getName() == name) press(name);
    // Shows the result of the press at once.
    sync();
}

void HostOverlay::touchCancelled(int id, Vec2 point) {
    (void)point;
    const auto it = m_pressed.find(id);
    if (it == m_pressed.end()) return;
    // A cancelled touch presses nothing, but a running hold must still be let go or it would go on
    // counting.
    if (it->second == "hold") m_host.releaseGate();
    m_pressed.erase(it);
}

}  // namespace desktop
