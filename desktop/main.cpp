#include "desktop/DesktopProgram.h"
#include "engine/app/App.h"
#include "game/app/KivoMain.h"

// The program starts the game, as the phone's host application would at launch.
int main(int argc, char** argv) {
    return desktop::runProgram(argc, argv, [](engine::App&) { KivoMain::applicationDidFinishLaunching(); });
}
