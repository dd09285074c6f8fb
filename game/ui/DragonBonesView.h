#pragma once

#include <memory>
#include <string>

#include "game/ui/KivoBaseView.h"

namespace engine {
class BonesFactory;
}

// Shows one skeletal animation: loads a skeleton file and an atlas, builds the first armature and
// plays its first animation.
class DragonBonesView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(DragonBonesView)
    DragonBonesView();
    ~DragonBonesView() override;

    // Loads both files under the empty name; when the skeleton loaded, adds the first armature at
    // (0, 0) playing its first animation `times` times (passed to the runtime as it is). A file that
    // fails leaves the view empty.
    void addDragonBonesAnimate(const std::string& skeleton, const std::string& atlas, int times);

private:
    std::unique_ptr<engine::BonesFactory> m_factory;
};
