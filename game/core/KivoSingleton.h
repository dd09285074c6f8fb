#pragma once

#include <memory>
#include <type_traits>

#include "engine/app/App.h"
#include "engine/app/Registry.h"
#include "engine/scene/Node.h"

// The game's singletons live in the current run's registry: created on first use, kept until the run
// ends. Node singletons (the root layers) are created through init(); a failed init gives null.
template <class T>
T* kivoSingleton() {
    engine::App* app = engine::App::current();
    if (!app) return nullptr;
    return app->registry().getOrCreate<T>([] {
        if constexpr (std::is_base_of_v<engine::Node, T>) {
            return engine::makeNode<T>();
        } else {
            return std::make_shared<T>();
        }
    });
}
