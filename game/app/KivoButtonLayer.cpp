#include "game/app/KivoButtonLayer.h"

#include "game/app/KivoSingleton.h"

KivoButtonLayer* KivoButtonLayer::getInstance() { return kivoSingleton<KivoButtonLayer>(); }

void KivoButtonLayer::changeScene() {}
