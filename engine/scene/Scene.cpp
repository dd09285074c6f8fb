/*
 * Sizes a new scene to the App's window, or leaves its size alone without an App.
 */
#include "engine/scene/Scene.h"

#include "engine/app/App.h"

namespace engine {

std::shared_ptr<Scene> Scene::create() { return makeNode<Scene>(); }

bool Scene::init() {
    if (App* app = getApp()) setContentSize(app->getWindowSize());
    return true;
}

}  // namespace engine
