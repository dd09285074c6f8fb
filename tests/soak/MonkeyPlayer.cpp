/*
 * Turns random draws into lines of the script language. see() walks a dump and keeps the centres
 * of visible nodes as targets, and nextEvent() rolls once for the kind of event and aims at those
 * targets or at random points. All draws come from one generator, so adding, dropping or
 * reordering a draw changes everything a seed plays afterwards.
 */
#include "tests/soak/MonkeyPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kivo::soak {
namespace {

// Rounds to one decimal, so 123.46 becomes "123.5".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// Host events a player's host could send at any time. "exit-yes" is left out: it ends the run.
const char* const kHostEvents[] = {"video-ready", "video-close", "exit-no", "close", "gate-pass"};

}  // namespace

MonkeyPlayer::MonkeyPlayer(uint64_t seed, int width, int height)
    : m_random(seed), m_width(width), m_height(height) {}

// Braces evaluate from left to right, so x is drawn before y and a seed keeps its points.
MonkeyPlayer::Point MonkeyPlayer::randomPoint() {
    return {static_cast<float>(chance() * m_width), static_cast<float>(chance() * m_height)};
}

MonkeyPlayer::Point MonkeyPlayer::targetPoint() {
    // The empty check comes first because below() needs at least one item to choose from. With
    // targets at hand, a quarter of the picks still go to a random point.
    if (m_targets.empty() || chance() < 0.25) return randomPoint();
    return m_targets[static_cast<size_t>(below(static_cast<int>(m_targets.size())))];
}

void MonkeyPlayer::collect(const nlohmann::json& node, int depth) {
    // A hidden node ends the walk for its whole subtree, so its children are not aimed at even if
    // they are marked visible.
    if (!node.is_object() || !node.value("visible", false)) return;
    const nlohmann::json& box = node.value("box", nlohmann::json::array());
    if (box.is_array() && box.size() == 4 && box[0].is_number()) {
        const float x = box[0].get<float>();
        const float y = box[1].get<float>();
        const float w = box[2].get<float>();
        const float h = box[3].get<float>();
        const std::string name = node.value("name", "");
        // A screen must match the window to within one unit and lie at most four levels below the
        // root; names ending in "_bj" are passed over.
        if (!name.empty() && depth <= 4 && std::fabs(w - m_width) < 1 && std::fabs(h - m_height) < 1 &&
            std::fabs(x) < 1 && std::fabs(y) < 1 && !name.ends_with("_bj")) {
            m_screens.insert(name);
        }
        // Whole-window nodes are backgrounds: aiming at their centre says little.
        const bool small = w > 0 && h > 0 && (w < m_width * 0.9f || h < m_height * 0.9f);
        const float cx = x + w / 2;
        const float cy = y + h / 2;
        if (small && cx >= 0 && cy >= 0 && cx < m_width && cy < m_height) m_targets.push_back({cx, cy});
    }
    if (node.contains("children")) {
        for (const nlohmann::json& child : node["children"]) collect(child, depth + 1);
    }
}

void MonkeyPlayer::see(const nlohmann::json& dump) {
    // Targets are replaced by each dump, while the screen names add up over the whole run.
    m_targets.clear();
    collect(dump, 0);
}

std::vector<std::string> MonkeyPlayer::nextEvent() {
    auto at = [](Point p) { return number(p.x) + " " + number(p.y); };
    // The limits below are running sums: 35% taps, 10% drags, 7% two fingers, 5% back, 6% host
    // events, and the remaining 37% waits.
    const double roll = chance();
    if (roll < 0.35) return {"tap " + at(targetPoint())};
    if (roll < 0.45) {
        const Point from = targetPoint();
        const Point to = chance() < 0.5 ? targetPoint() : randomPoint();
        return {"drag " + at(from) + " " + at(to) + " " + number(0.1 + chance() * 0.5)};
    }
    if (roll < 0.52) {
        // Two fingers: the second lands while the first is down, and they lift in either order.
        const Point a = targetPoint();
        const Point b = targetPoint();
        std::vector<std::string> lines = {"down " + at(a) + " 0", "wait 0.1", "down " + at(b) + " 1",
                                          "move " + at(randomPoint()) + " 1", "wait 0.1"};
        if (chance() < 0.5) {
            lines.push_back("up " + at(a) + " 0");
            lines.push_back("up " + at(b) + " 1");
        } else {
            lines.push_back("up " + at(b) + " 1");
            lines.push_back("up " + at(a) + " 0");
        }
        return lines;
    }
    if (roll < 0.57) return {"back"};
    if (roll < 0.63) return {std::string("host ") + kHostEvents[below(std::size(kHostEvents))]};
    // Mostly short waits, now and then one long enough for a screen switch to finish.
    const double seconds = chance() < 0.85 ? 0.05 + chance() * 0.6 : 1.0 + chance() * 2.0;
    // The short draw starts at 0.05, and values below 0.1 are raised to it.
    return {"wait " + number(std::max(0.1, seconds))};
}

}  // namespace kivo::soak
