#include "desktop/DemoScene.h"
#include "desktop/DesktopProgram.h"

// The game that the program starts.
int main(int argc, char** argv) {
    return desktop::runProgram(argc, argv, desktop::DemoScene::start);
}
