#pragma once

// Starts the game inside the current engine run.
class KivoMain {
public:
    // What the host calls at launch: the frame interval, the root scene, then the logo screen.
    static void applicationDidFinishLaunching();
    // Search paths, the root scene, saved progress and the six root layers.
    static void onRun();
    // The host's background and foreground events: stop and restart the frame loop only.
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
};
