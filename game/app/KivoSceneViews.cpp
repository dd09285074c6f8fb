/*
 * Turns a screen value into its view through that view's create() and keeps no reference, so the
 * view lives only as long as the receiver holds it.
 */
#include "game/app/KivoSceneViews.h"

#include "game/app/HomeView.h"
#include "game/app/LogoView.h"
#include "game/core/KivoScreenManager.h"
#include "game/rewards/MapView.h"
#include "game/rewards/TrophyView.h"
#include "game/steps/beauty/DressView.h"
#include "game/steps/beauty/MakeUpView.h"
#include "game/steps/beauty/ShowView.h"
#include "game/steps/care/ScaldSelectView.h"

std::shared_ptr<engine::Node> createSceneView(CURRENTSCENE scene) {
    switch (scene) {
        case SCENE_LOGO: return LogoView::create();
        case SCENE_HOME: return HomeView::create();
        case SCENE_MAP: return MapView::create();
        case SCENE_MAKEUP: return MakeUpView::create();
        case SCENE_DRESS: return DressView::create();
        case SCENE_SHOW: return ShowView::create();
        case SCENE_SCALD: return ScaldSelectView::create();
        case SCENE_TROPHY: return TrophyView::create();
        // With null, loadingCallBack adds nothing to the main layer; the button bar and adverts
        // have been handled by then.
        default: return nullptr;
    }
}
