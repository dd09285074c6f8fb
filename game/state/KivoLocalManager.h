#pragma once

// Moves the lasting progress (coins, map, cards, trophies) between memory and the settings store.
// The only code that touches the store.
class KivoLocalManager {
public:
    static KivoLocalManager* getInstance();

    // Fills memory from the store; called once at start-up before any screen is built.
    void onReadLocal();
    // Writes every stored key.
    void onWriteLocal();
};
