/*
 * Turns the fields of one decoded object into checked C++ values. Lookup goes through get or
 * require, the value then passes a typed check such as number, integer or string, and a failed
 * check ends in fail, which throws with the object's place in front of the message. The "Or"
 * methods join the two steps, and the pair and colour readers are built on the number checks.
 * Methods are const and share only the object reference and the place text.
 */
#include "engine/layout/JsonFields.h"

#include <cmath>
#include <cstdint>

namespace engine {

using nlohmann::json;

namespace {

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

}  // namespace

// The check runs up front because a lookup in a list or a number finds nothing, so each optional
// field would quietly take its fallback.
JsonFields::JsonFields(const json& object, std::string where) : m_object(object), m_where(std::move(where)) {
    if (!m_object.is_object()) fail("must be an object, not " + brief(m_object));
}

void JsonFields::fail(const std::string& problem) const { throw Error(m_where + ": " + problem); }

// A field holding JSON null is present, so this returns a pointer to it and a typed check then
// refuses it; only a missing key gives a null pointer.
const json* JsonFields::get(const char* key) const {
    auto it = m_object.find(key);
    return it == m_object.end() ? nullptr : &*it;
}

// The dereference is sound because fail throws and does not return.
const json& JsonFields::require(const char* key) const {
    const json* value = get(key);
    if (!value) fail(quoted(key) + " is missing");
    return *value;
}

double JsonFields::number(const json& value, const char* key, double lo, double hi) const {
    if (!value.is_number()) fail(quoted(key) + " must be a number, not " + brief(value));
    double d = value.get<double>();
    // The finite test has to be explicit, since NaN compares false with both bounds. Both bounds
    // are allowed values.
    if (!std::isfinite(d) || d < lo || d > hi) fail(quoted(key) + " is out of range");
    return d;
}

int JsonFields::integer(const json& value, const char* key, long long lo, long long hi) const {
    // The stored type decides, not the amount: 3 passes and 3.0 is refused.
    if (!value.is_number_integer()) fail(quoted(key) + " must be a whole number, not " + brief(value));
    // Unsigned values beyond the signed range would wrap in the conversion below.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(hi)) {
        fail(quoted(key) + " is out of range");
    }
    long long n = value.get<long long>();
    // The final cast to int keeps the value only if the caller's bounds lie within int.
    if (n < lo || n > hi) fail(quoted(key) + " is out of range");
    return static_cast<int>(n);
}

std::string JsonFields::string(const json& value, const char* key) const {
    if (!value.is_string()) fail(quoted(key) + " must be a string, not " + brief(value));
    return value.get<std::string>();
}

Vec2 JsonFields::vec2(const json& value, const char* key) const {
    if (!value.is_array() || value.size() != 2) fail(quoted(key) + " must be a pair of numbers");
    return {static_cast<float>(number(value[0], key)), static_cast<float>(number(value[1], key))};
}

Vec2 JsonFields::scale(const json& value, const char* key) const {
    // A plain 2 gives {2, 2}, while [2, 1] goes on to the pair check.
    if (value.is_number()) {
        auto s = static_cast<float>(number(value, key));
        return {s, s};
    }
    return vec2(value, key);
}

Color3B JsonFields::color(const json& value, const char* key) const {
    // Exactly three parts are needed, so [255, 0, 0, 255] is refused instead of losing its last
    // number.
    if (!value.is_array() || value.size() != 3) fail(quoted(key) + " must be a colour [r, g, b]");
    return {static_cast<uint8_t>(integer(value[0], key, 0, 255)),
            static_cast<uint8_t>(integer(value[1], key, 0, 255)),
            static_cast<uint8_t>(integer(value[2], key, 0, 255))};
}

const json& JsonFields::list(const json& value, const char* key) const {
    if (!value.is_array()) fail(quoted(key) + " must be a list, not " + brief(value));
    return value;
}

double JsonFields::numberOr(const char* key, double fallback, double lo, double hi) const {
    const json* value = get(key);
    return value ? number(*value, key, lo, hi) : fallback;
}

int JsonFields::integerOr(const char* key, int fallback, long long lo, long long hi) const {
    const json* value = get(key);
    return value ? integer(*value, key, lo, hi) : fallback;
}

bool JsonFields::booleanOr(const char* key, bool fallback) const {
    const json* value = get(key);
    if (!value) return fallback;
    if (!value->is_boolean()) fail(quoted(key) + " must be true or false, not " + brief(*value));
    return value->get<bool>();
}

std::string JsonFields::stringOr(const char* key, std::string_view fallback) const {
    const json* value = get(key);
    // Both branches make an owned string, so the result does not depend on how long the fallback's
    // characters live.
    return value ? string(*value, key) : std::string(fallback);
}

Vec2 JsonFields::vec2Or(const char* key, Vec2 fallback) const {
    const json* value = get(key);
    return value ? vec2(*value, key) : fallback;
}

std::string JsonFields::brief(const json& value) {
    switch (value.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array: return "a list";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::null: return "null";
        case json::value_t::binary: return "binary data";
        case json::value_t::discarded: return "nothing";
        // Signed, unsigned and floating values are separate types in the library and all end here.
        default: return "a number";
    }
}

}  // namespace engine
