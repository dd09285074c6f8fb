/*
 * Builds a small interactive scene that exercises labels, actions, touch, the back key and calls
 * to and from the host. DemoScene::start puts a DemoLayer into a scene and runs it; the layer
 * creates its nodes in init and registers for the host's video notifications in onEnter. A touch
 * is handled in two halves: touchBegan remembers and shrinks the button that was hit, and
 * touchEnded acts on it if the finger is still over it. Node tags serve as counters for lamp taps
 * and closed videos.
 */
#include "desktop/DemoScene.h"

#include <memory>
#include <string>

#include "desktop/HostBox.h"
#include "desktop/Screenshot.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/bridge/HostBridge.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/resource/FileSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/host/KivoHostNames.h"

namespace desktop {
namespace {

using engine::Color3B;
using engine::Node;
using engine::Size;
using engine::Vec2;

constexpr Color3B kSky{170, 215, 250};
constexpr Color3B kGrass{120, 200, 120};
constexpr Color3B kLampOff{90, 90, 110};
constexpr Color3B kLampOn{255, 210, 60};
constexpr Color3B kVideoWaiting{150, 150, 160};
constexpr Color3B kVideoReady{70, 180, 90};

// For host methods without arguments whose outcome does not matter, as the result is dropped. It
// goes through the current app, so one has to exist.
void callHost(const char* method) {
    (void)engine::App::current()->bridge().callStatic(kivo_host::kBridgeClass, method,
                                                      kivo_host::kVoidSignature);
}

// A picture from the demo assets when they are there, else a coloured box of the same role.
std::shared_ptr<Node> picture(const std::string& file, Size fallbackSize, Color3B fallbackColor) {
    engine::App* app = engine::App::current();
    if (app && app->fileSystem().isFileExist(file)) {
        // A file that exists but yields no sprite also falls through to the box, so the result is
        // never null on that account.
        if (std::shared_ptr<engine::Sprite> sprite = engine::Sprite::create(file)) return sprite;
    }
    std::shared_ptr<HostBox> box = HostBox::create(fallbackSize, fallbackColor);
    // Makes setPosition place the centre of the box, as the callers expect.
    box->setAnchorPoint({0.5f, 0.5f});
    return box;
}

std::shared_ptr<Node> button(Node& parent, const std::string& name, const std::string& caption, Vec2 centre,
                             float u, Color3B color) {
    std::shared_ptr<HostBox> box = HostBox::create({200 * u, 70 * u}, color);
    box->setName(name);
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(centre);
    // The label can be missing; the button then has no caption but still takes touches, since hit
    // looks at the box only.
    if (std::shared_ptr<engine::Label> text = engine::Label::create(caption, "", 24 * u)) {
        text->setName("text");
        text->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
        box->addChild(text);
    }
    // The parent now shares ownership, which is why callers may keep just the raw pointer of the
    // returned node.
    parent.addChild(box);
    return box;
}

bool hit(const Node* node, Vec2 world) {
    // A hidden node cannot be pressed, and a null one is simply not hit.
    if (!node || !node->isVisible()) return false;
    return node->getWorldBox().containsPoint(world);
}

class DemoLayer : public engine::Layer {
public:
    bool init() override {
        if (!engine::Layer::init()) return false;
        setName("demo");
        build();
        auto touch = engine::TouchListener::create();
        touch->setSwallowTouches(true);
        touch->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            // True only when a button was hit, so touches elsewhere are not claimed by this layer.
            return touchBegan(t->getLocation());
        };
        touch->onTouchEnded = [this](engine::Touch* t, engine::Event*) { touchEnded(t->getLocation()); };
        touch->onTouchCancelled = [this](engine::Touch*, engine::Event*) { m_pressed = nullptr; };
        setTouchListener(std::move(touch));
        auto keys = engine::KeyboardListener::create();
        keys->onKeyReleased = [this](int key, engine::Event*) {
            if (key != engine::KeyboardListener::kKeyBack) return;
            // As a phone game does: the host's panel on the first press of a run, its exit dialog after.
            callHost(m_backPressed ? "showExit" : "showCommon");
            m_backPressed = true;
        };
        setKeyboardListener(std::move(keys));
        return true;
    }

    void onEnter() override {
        engine::Layer::onEnter();
        engine::App& app = *getApp();
        // The bridge keeps the handlers, so they hold only a weak reference: a call that comes
        // after the layer is gone fails to lock it and does nothing.
        std::weak_ptr<Node> self = weak_from_this();
        app.bridge().addNotificationHandler(kivo_host::kRewardVideoSuccess, [self] {
            if (auto layer = std::static_pointer_cast<DemoLayer>(self.lock()))
                layer->m_video->setColor(kVideoReady);
        });
        app.bridge().addNotificationHandler(kivo_host::kRewardVideoClose, [self] {
            auto layer = std::static_pointer_cast<DemoLayer>(self.lock());
            if (!layer) return;
            layer->m_video->setColor(kVideoWaiting);
            // Counts closed videos. After a success followed by a close, the button is grey again
            // and its tag is one higher.
            layer->m_video->setTag(layer->m_video->getTag() + 1);
        });
    }

private:
    void build() {
        const Size window = getContentSize();
        // The smaller of the two ratios, so everything scaled by it fits both ways: a 1080 x 810
        // window gives min(2, 1) = 1.
        const float u = std::min(window.width / 540.0f, window.height / 810.0f);
        auto sky = HostBox::create(window, kSky);
        sky->setName("background");
        // Added before the other nodes, so that they are drawn over it.
        addChild(sky);
        auto grass = HostBox::create({window.width, window.height * 0.22f}, kGrass);
        grass->setName("grass");
        addChild(grass);

        if (auto title = engine::Label::create("Kivo engine demo", "", 34 * u)) {
            title->setName("title");
            title->setColor({40, 60, 110});
            title->setPosition(window.width / 2, window.height * 0.92f);
            addChild(title);
            title->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(0.8f, 1.06f), engine::ScaleTo::create(0.8f, 1.0f))));
        }

        auto ball = picture("demo/ball.png", {90 * u, 90 * u}, {235, 90, 90});
        ball->setName("ball");
        ball->setPosition(window.width * 0.3f, window.height * 0.3f);
        addChild(ball);
        // The jump has no offset and ends where it began, so repeating it does not make the ball
        // drift. It peaks at about 0.55 of the window height.
        ball->runAction(
            engine::RepeatForever::create(engine::JumpBy::create(1.2f, {0, 0}, window.height * 0.25f, 1)));

        auto spinner = picture("demo/star.png", {110 * u, 110 * u}, {250, 190, 60});
        spinner->setName("spinner");
        spinner->setPosition(window.width * 0.72f, window.height * 0.6f);
        addChild(spinner);
        spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(3.0f, 360.0f)));

        auto lamp = HostBox::create({80 * u, 80 * u}, kLampOff);
        lamp->setName("lamp");
        // The tag counts the taps, and its parity is the lamp's state: even is off, odd is on.
        lamp->setTag(0);
        lamp->setAnchorPoint({0.5f, 0.5f});
        lamp->setPosition(window.width * 0.25f, window.height * 0.64f);
        addChild(lamp);
        // A plain pointer is enough, because the layer owns the lamp as its child.
        m_lamp = lamp.get();

        m_button =
            button(*this, "button", "Tap me", {window.width * 0.5f, window.height * 0.45f}, u, {90, 110, 200})
                .get();
        m_video =
            button(*this, "video", "Video", {window.width * 0.5f, window.height * 0.34f}, u, kVideoWaiting)
                .get();
        m_video->setTag(0);
        m_more = button(*this, "more", "More games", {window.width * 0.28f, window.height * 0.16f}, u,
                        {200, 120, 60})
                     .get();
        m_photo =
            button(*this, "photo", "Photo", {window.width * 0.72f, window.height * 0.16f}, u, {140, 90, 190})
                .get();
    }

    bool touchBegan(Vec2 point) {
        m_pressed = nullptr;
        // Does not stop at the first hit, so if buttons overlapped, the last one in this list
        // would win.
        for (Node* b : {m_button, m_video, m_more, m_photo}) {
            if (hit(b, point)) m_pressed = b;
        }
        if (!m_pressed) return false;
        m_pressed->setScale(0.95f);
        return true;
    }

    void touchEnded(Vec2 point) {
        Node* pressed = m_pressed;
        // Cleared before any of the returns below, so no path leaves an old press behind.
        m_pressed = nullptr;
        if (!pressed) return;
        // Restored before the hit test, so the release is measured against the full-size button
        // and not the shrunken one.
        pressed->setScale(1.0f);
        // Sliding off the button before letting go cancels the press.
        if (!hit(pressed, point)) return;
        if (pressed == m_button) {
            m_lamp->setTag(m_lamp->getTag() + 1);
            m_lamp->setColor(m_lamp->getTag() % 2 ? kLampOn : kLampOff);
            // A quick second tap can arrive during the pulse. Stopping it and resetting the scale
            // lets the new pulse start from normal size.
            m_lamp->stopAllActions();
            m_lamp->setScale(1.0f);
            m_lamp->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.25f),
                                                       engine::ScaleTo::create(0.1f, 1.0f)));
        } else if (pressed == m_video) {
            callHost("showRewardVideoJNI");
        } else if (pressed == m_more) {
            callHost("onMore");
        } else if (pressed == m_photo) {
            takePhoto();
        }
    }

    // What a game's photo button does: ask the host for a file, write the picture, hand it over.
    void takePhoto() {
        engine::App& app = *getApp();
        const engine::HostBridge::CallResult path = app.bridge().callStatic(
            kivo_host::kBridgeClass, kivo_host::kPicturePathMethod, kivo_host::kStringSignature);
        // The host may lack the method or answer with no path; in both cases no picture is
        // written.
        if (!path.found || path.value.empty()) return;
        if (!Screenshot::save(app, path.value)) return;
        // Reached only after the file was saved, so the host is not told of a picture that does
        // not exist. The callback captures nothing and needs no live layer.
        runAction(engine::Sequence::create(engine::DelayTime::create(0.3f),
                                           engine::CallFunc::create([] { callHost("savePrintScreen"); })));
    }

    // These pointers do not own their nodes; they stay valid while the nodes remain children of
    // this layer.
    Node* m_lamp = nullptr;
    Node* m_button = nullptr;
    Node* m_video = nullptr;
    Node* m_more = nullptr;
    Node* m_photo = nullptr;
    // Null unless a touch that began on a button is still held.
    Node* m_pressed = nullptr;
    bool m_backPressed = false;
};

}  // namespace

void DemoScene::start(engine::App& app) {
    std::shared_ptr<engine::Scene> scene = engine::Scene::create();
    scene->setName("scene");
    scene->addChild(engine::makeNode<DemoLayer>());
    app.runWithScene(scene);
    // Sent after the scene is started. It reaches the host through App::current(), so the app
    // passed in has to be the current one.
    callHost("showAdmobJNI");
}

}  // namespace desktop
