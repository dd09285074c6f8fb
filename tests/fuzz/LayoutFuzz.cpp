// A compiled layout (.csb): the document reader must refuse or accept any bytes without harm, and a
// document it accepts must build its node tree and run a few frames in a headless App.
#include <memory>
#include <optional>
#include <string>

#include "engine/app/App.h"
#include "engine/format/LayoutDocument.h"
#include "engine/layout/LayoutReader.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

// One App for the whole run, with the compiled assets, so pictures and particle lists named by a
// layout are found as in the game.
engine::App& app() {
    static engine::App* instance = [] {
        engine::AppConfig config;
        config.windowSize = engine::Size(64, 96);
        config.assetRoot = KIVO_FUZZ_ASSETS;
        config.mute = true;
        config.drawFrames = false;
        auto* made = engine::App::create(config).release();  // lives as long as the process
        made->runWithScene(engine::Scene::create());
        return made;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::fuzz::quietLog();
    std::string error;
    std::optional<engine::LayoutDocument> doc = engine::LayoutDocument::parse(data, size, &error);
    if (!doc) return 0;
    engine::App& running = app();
    std::shared_ptr<engine::Node> tree = engine::LayoutReader::createNodeFromDocument(*doc, "fuzz.csb");
    engine::Scene* scene = running.getRunningScene();
    if (!tree || !scene) return 0;
    scene->addChild(tree);
    for (int i = 0; i < 3; ++i) running.frame(static_cast<float>(engine::App::kFixedStep));
    tree->removeFromParent();
    return 0;
}
