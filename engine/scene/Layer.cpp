/*
 * Gives a layer the window's size once, in init(), if there is an App.
 */
#include "engine/scene/Layer.h"

#include "engine/app/App.h"

namespace engine {

std::shared_ptr<Layer> Layer::create() { return makeNode<Layer>(); }

bool Layer::init() {
    if (App* app = getApp()) setContentSize(app->getWindowSize());
    return true;
}

}  // namespace engine
