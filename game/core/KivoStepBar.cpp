/*
 * Returns the run's one bar holder, or null without an app.
 */
#include "game/core/KivoStepBar.h"

#include "game/core/KivoSingleton.h"

KivoStepBar* KivoStepBar::getInstance() { return kivoSingleton<KivoStepBar>(); }
