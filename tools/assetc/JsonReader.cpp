/*
 * Turns the fields of a JSON object into checked C++ values. The typed accessors fetch a field
 * through get() or require(), which records the key in m_read, and pass the value to a static
 * converter that throws on a wrong type or range. finish() compares the object's keys with m_read,
 * so it belongs after the last read. The object is held by reference and must outlive the reader.
 */
#include "tools/assetc/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "tools/assetc/CompileError.h"

namespace assetc {

using nlohmann::json;

namespace {

// An infinite bound is left out of the text: (0, infinity) gives "at least 0", while (1, 8192)
// gives "1..8192".
std::string rangeText(double lo, double hi) {
    if (std::isinf(hi)) return "at least " + JsonReader::formatNumber(lo);
    if (std::isinf(lo)) return "at most " + JsonReader::formatNumber(hi);
    return JsonReader::formatNumber(lo) + ".." + JsonReader::formatNumber(hi);
}

}  // namespace

JsonReader::JsonReader(const json& object, std::string where) : m_object(object), m_where(std::move(where)) {
    if (!m_object.is_object()) throw CompileError(m_where + ": must be an object, not " + brief(m_object));
}

// Does not mark the field as read, so finish() still reports a field that was only tested here.
bool JsonReader::has(const std::string& key) const { return m_object.contains(key); }

// The pointer leads into the caller's object, not to a copy. A field present with the value null
// gives a non-null pointer, so the typed accessors reject it instead of using their fallback.
const json* JsonReader::get(const std::string& key) {
    auto it = m_object.find(key);
    if (it == m_object.end()) return nullptr;
    m_read.insert(key);
    return &*it;
}

const json& JsonReader::require(const std::string& key) {
    const json* value = get(key);
    if (!value) fail("missing \"" + key + "\"");
    return *value;
}

// The fallback is returned as it is, without the range check, so it may lie outside lo..hi.
double JsonReader::number(const std::string& key, double fallback, double lo, double hi) {
    const json* value = get(key);
    return value ? toNumber(*value, label(key), lo, hi) : fallback;
}

double JsonReader::requireNumber(const std::string& key, double lo, double hi) {
    return toNumber(require(key), label(key), lo, hi);
}

// The narrowing cast loses nothing, because toInteger() has already held the value within two int
// limits.
int JsonReader::integer(const std::string& key, int fallback, int lo, int hi) {
    const json* value = get(key);
    return value ? static_cast<int>(toInteger(*value, label(key), lo, hi)) : fallback;
}

int JsonReader::requireInteger(const std::string& key, int lo, int hi) {
    return static_cast<int>(toInteger(require(key), label(key), lo, hi));
}

bool JsonReader::boolean(const std::string& key, bool fallback) {
    const json* value = get(key);
    if (!value) return fallback;
    if (!value->is_boolean()) throw CompileError(label(key) + " must be true or false, not " + brief(*value));
    return value->get<bool>();
}

std::string JsonReader::string(const std::string& key, const std::string& fallback) {
    const json* value = get(key);
    return value ? toString(*value, label(key)) : fallback;
}

std::string JsonReader::requireString(const std::string& key) { return toString(require(key), label(key)); }

std::array<double, 2> JsonReader::vec2(const std::string& key, std::array<double, 2> fallback) {
    const json* value = get(key);
    return value ? toVec2(*value, label(key)) : fallback;
}

const json& JsonReader::requireArray(const std::string& key) { return toArray(require(key), label(key)); }

// Looks at the top-level keys only; a nested object needs a reader of its own. The first unread
// key throws, so one call reports one field.
void JsonReader::finish() const {
    for (auto it = m_object.begin(); it != m_object.end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '_') continue;
        if (!m_read.count(key)) fail("unknown field \"" + key + "\"");
    }
}

// With where "series" and key "pad" the label is series: "pad"; an empty where drops the prefix
// and the colon.
std::string JsonReader::label(const std::string& key) const {
    return m_where.empty() ? "\"" + key + "\"" : m_where + ": \"" + key + "\"";
}

void JsonReader::fail(const std::string& problem) const {
    throw CompileError(m_where.empty() ? problem : m_where + ": " + problem);
}

double JsonReader::toNumber(const json& value, const std::string& label, double lo, double hi) {
    if (!value.is_number()) throw CompileError(label + " must be a number, not " + brief(value));
    double v = value.get<double>();
    // Both limits are inclusive, and an infinite limit excludes no finite number.
    if (v < lo || v > hi) throw CompileError(label + " " + formatNumber(v) + " must be " + rangeText(lo, hi));
    return v;
}

long long JsonReader::toInteger(const json& value, const std::string& label, long long lo, long long hi) {
    // A float counts as whole when it has no fraction, so 3.0 passes and 3.5 does not. The 9e15
    // bound stays below 2^53 (about 9.007e15), up to which a double holds every whole number
    // exactly, so the later cast is exact.
    bool integral = value.is_number_integer() ||
                    (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>() &&
                     std::fabs(value.get<double>()) < 9e15);
    if (!integral) throw CompileError(label + " must be a whole number, not " + brief(value));
    // Beyond the signed range the conversion below would wrap round; no limit reaches that far.
    if (value.is_number_unsigned() && (hi < 0 || value.get<uint64_t>() > static_cast<uint64_t>(hi))) {
        throw CompileError(label + " " + std::to_string(value.get<uint64_t>()) + " must be " +
                           rangeText(static_cast<double>(lo), static_cast<double>(hi)));
    }
    // An unsigned value is at most hi by now, so it fits in a long long.
    long long v =
        value.is_number_float() ? static_cast<long long>(value.get<double>()) : value.get<long long>();
    if (v < lo || v > hi) {
        throw CompileError(label + " " + std::to_string(v) + " must be " +
                           rangeText(static_cast<double>(lo), static_cast<double>(hi)));
    }
    return v;
}

std::string JsonReader::toString(const json& value, const std::string& label) {
    if (!value.is_string()) throw CompileError(label + " must be a string, not " + brief(value));
    return value.get<std::string>();
}

std::array<double, 2> JsonReader::toVec2(const json& value, const std::string& label) {
    // The size is tested before the elements because indexing a const array past its end is
    // undefined.
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        throw CompileError(label + " must be a pair of numbers [x, y], not " + brief(value));
    }
    return {value[0].get<double>(), value[1].get<double>()};
}

const json& JsonReader::toArray(const json& value, const std::string& label) {
    if (!value.is_array()) throw CompileError(label + " must be an array, not " + brief(value));
    return value;
}

std::string JsonReader::brief(const json& value) {
    std::string text = value.dump();
    // Keeps the result within 40 bytes: longer text is cut to 37 and gets three dots.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

std::string JsonReader::formatNumber(double value) {
    std::ostringstream out;
    // Twelve significant digits print 1234567 in full, where the default of six gives 1.23457e+06,
    // and still show 0.1 without rounding noise.
    out.precision(12);
    out << value;
    return out.str();
}

}  // namespace assetc
