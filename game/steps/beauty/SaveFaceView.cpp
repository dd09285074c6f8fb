#include "game/steps/beauty/SaveFaceView.h"

void SaveFaceView::onSaveFace() {}
