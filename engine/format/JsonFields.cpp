/*
 * Wraps one JSON object and hands out its fields as checked C++ values. The named getters all go
 * through get(), which records the key, and then through a static check that can also be used on a
 * lone value. The optional getters return their fallback for an absent key, while the require
 * forms throw. finish() compares the object's keys with the recorded ones, so it has to come after
 * the last read.
 */
#include "engine/format/JsonFields.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <sstream>

#include "engine/format/FormatError.h"

namespace engine {

using nlohmann::json;

// Keeps a reference to the object, not a copy; pointers returned by get() point into that same
// object.
JsonFields::JsonFields(const json& object, std::string where) : m_object(object), m_where(std::move(where)) {
    if (!m_object.is_object()) throw FormatError(m_where + ": must be an object, not " + brief(m_object));
}

// Does not mark the key as read, so a field that is only probed here still counts as unknown in
// finish().
bool JsonFields::has(const std::string& key) const { return m_object.contains(key); }

const json* JsonFields::get(const std::string& key) {
    auto it = m_object.find(key);
    if (it == m_object.end()) return nullptr;
    m_read.insert(key);
    return &*it;
}

// A field that is present but null is not missing: it is returned, and the type check that follows
// reports it, as in "must be a string, not null".
const json& JsonFields::require(const std::string& key) {
    const json* value = get(key);
    if (!value) fail("missing \"" + key + "\"");
    return *value;
}

// The fallback is returned as it is, without a range check, so it may lie outside lo..hi.
double JsonFields::number(const std::string& key, double fallback, double lo, double hi) {
    const json* value = get(key);
    return value ? toNumber(*value, label(key), lo, hi) : fallback;
}

double JsonFields::requireNumber(const std::string& key, double lo, double hi) {
    return toNumber(require(key), label(key), lo, hi);
}

// The narrowing cast loses nothing, because toInteger has already held the value within two int
// limits.
int JsonFields::integer(const std::string& key, int fallback, int lo, int hi) {
    const json* value = get(key);
    return value ? static_cast<int>(toInteger(*value, label(key), lo, hi)) : fallback;
}

int JsonFields::requireInteger(const std::string& key, int lo, int hi) {
    return static_cast<int>(toInteger(require(key), label(key), lo, hi));
}

bool JsonFields::boolean(const std::string& key, bool fallback) {
    const json* value = get(key);
    return value ? toBoolean(*value, label(key)) : fallback;
}

std::string JsonFields::string(const std::string& key, const std::string& fallback) {
    const json* value = get(key);
    return value ? toString(*value, label(key)) : fallback;
}

std::string JsonFields::requireString(const std::string& key) { return toString(require(key), label(key)); }

std::array<double, 2> JsonFields::vec2(const std::string& key, std::array<double, 2> fallback) {
    const json* value = get(key);
    return value ? toVec2(*value, label(key)) : fallback;
}

const json& JsonFields::requireArray(const std::string& key) { return toArray(require(key), label(key)); }

// Fields read only under some condition are rejected when that condition did not hold, which is
// how a field that does not fit its object is caught.
void JsonFields::finish() const {
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '_') continue;
        if (!m_read.count(key)) fail("unknown field \"" + key + "\"");
    }
}

std::string JsonFields::label(const std::string& key) const {
    return m_where.empty() ? "\"" + key + "\"" : m_where + ": \"" + key + "\"";
}

void JsonFields::fail(const std::string& problem) const {
    throw FormatError(m_where.empty() ? problem : m_where + ": " + problem);
}

double JsonFields::toNumber(const json& value, const std::string& label, double lo, double hi) {
    if (!value.is_number()) throw FormatError(label + " must be a number, not " + brief(value));
    double v = value.get<double>();
    // Checked before the range, since NaN compares false with both limits and would pass the next
    // test.
    if (!std::isfinite(v)) throw FormatError(label + " must be a finite number");
    if (v < lo || v > hi) throw FormatError(label + " " + formatNumber(v) + " must be " + rangeText(lo, hi));
    return v;
}

long long JsonFields::toInteger(const json& value, const std::string& label, long long lo, long long hi) {
    // A float counts as whole when it has no fraction, so 3.0 is accepted and 3.5 is not. Below
    // 9e15 a double holds every whole number exactly; the bound also refuses infinity, which
    // equals its own floor.
    bool integral = value.is_number_integer() ||
                    (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>() &&
                     std::fabs(value.get<double>()) < 9e15);
    if (!integral) throw FormatError(label + " must be a whole number, not " + brief(value));
    // Beyond the signed range the conversion below would wrap round; no limit reaches that far.
    if (value.is_number_unsigned() && (hi < 0 || value.get<uint64_t>() > static_cast<uint64_t>(hi))) {
        throw FormatError(label + " " + std::to_string(value.get<uint64_t>()) + " must be " +
                          rangeText(static_cast<double>(lo), static_cast<double>(hi)));
    }
    long long v =
        value.is_number_float() ? static_cast<long long>(value.get<double>()) : value.get<long long>();
    if (v < lo || v > hi) {
        throw FormatError(label + " " + std::to_string(v) + " must be " +
                          rangeText(static_cast<double>(lo), static_cast<double>(hi)));
    }
    return v;
}

bool JsonFields::toBoolean(const json& value, const std::string& label) {
    if (!value.is_boolean()) throw FormatError(label + " must be true or false, not " + brief(value));
    return value.get<bool>();
}

std::string JsonFields::toString(const json& value, const std::string& label) {
    if (!value.is_string()) throw FormatError(label + " must be a string, not " + brief(value));
    return value.get<std::string>();
}

std::array<double, 2> JsonFields::toVec2(const json& value, const std::string& label) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw FormatError(label + " must be a pair of numbers [x, y], not " + brief(value));
    }
    return {toNumber(value[0], label), toNumber(value[1], label)};
}

// One number is used for both axes, so 2 gives {2, 2}. An array of two goes on to toVec2, which
// checks the elements.
std::array<double, 2> JsonFields::toScale(const json& value, const std::string& label) {
    if (value.is_number()) {
        double s = toNumber(value, label);
        return {s, s};
    }
    if (value.is_array() && value.size() == 2) return toVec2(value, label);
    throw FormatError(label + " must be a number or a pair of numbers [sx, sy], not " + brief(value));
}

const json& JsonFields::toArray(const json& value, const std::string& label) {
    if (!value.is_array()) throw FormatError(label + " must be an array, not " + brief(value));
    return value;
}

// Text over 40 bytes is cut to 37 plus three dots, so the result is never longer than 40.
std::string JsonFields::brief(const json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string JsonFields::formatNumber(double value) {
    std::ostringstream out;
    out.precision(12);
    out << value;
    return out.str();
}

// Widening 0.1f directly would give 0.10000000149011612. Printing the float in its shortest form
// gives "0.1", and parsing that as a double gives the 0.1 that was written.
double JsonFields::tidy(float value) {
    char text[32];
    // to_chars writes no terminator but strtod needs one, so one byte of the buffer is held back
    // for it.
    auto [end, ec] = std::to_chars(text, text + sizeof(text) - 1, value);
    if (ec != std::errc{}) return value;
    *end = '\0';
    return std::strtod(text, nullptr);
}

// A limit at or beyond kHuge counts as no limit and is left out: 0 with kHuge gives "at least 0",
// and 0 with 255 gives "0..255".
std::string JsonFields::rangeText(double lo, double hi) {
    if (hi >= kHuge && lo > -kHuge) return "at least " + formatNumber(lo);
    if (lo <= -kHuge && hi < kHuge) return "at most " + formatNumber(hi);
    return formatNumber(lo) + ".." + formatNumber(hi);
}

}  // namespace engine
