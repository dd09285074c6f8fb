#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kivo::soak {

// A seeded random player that speaks the script language: taps at random points and at the visible
// nodes of the last dump, drags, several fingers at once, the back key, host events and short waits.
// The same seed and the same dumps give the same lines.
class MonkeyPlayer {
public:
    MonkeyPlayer(uint64_t seed, int width, int height);

    // The next script lines of one event (a multi-finger event is several lines).
    std::vector<std::string> nextEvent();
    // Takes the scene tree of a `dump -`: the visible nodes to aim at and the screens shown.
    void see(const nlohmann::json& dump);
    // Events between two dumps.
    static constexpr int kDumpEvery = 8;

    // Names of the screens seen so far: named nodes that cover the whole window.
    const std::set<std::string>& screens() const { return m_screens; }

private:
    struct Point {
        float x = 0;
        float y = 0;
    };
    Point randomPoint();
    Point targetPoint();
    double chance() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    void collect(const nlohmann::json& node, int depth);

    std::mt19937_64 m_random;
    int m_width;
    int m_height;
    std::vector<Point> m_targets;  // centres of visible nodes in the last dump
    std::set<std::string> m_screens;
};

}  // namespace kivo::soak
