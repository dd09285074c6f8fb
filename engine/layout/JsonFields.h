#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace engine {

// Checked reading of the fields of one decoded JSON (or CBOR) object, for loaders of data files.
// Every failure throws JsonFields::Error whose text starts with `where` and names the field, so a
// loader can catch once and log one line. Numbers must be finite; the `...Or` forms return the
// fallback when the field is absent (a present field of the wrong type is still an error).
class JsonFields {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // Far beyond any coordinate, yet small enough that conversions to float stay finite.
    static constexpr double kHuge = 1e30;

    // Throws unless `object` is an object. `object` must outlive this reader.
    JsonFields(const nlohmann::json& object, std::string where);

    const std::string& where() const { return m_where; }
    [[noreturn]] void fail(const std::string& problem) const;

    // The field, or null when absent.
    const nlohmann::json* get(const char* key) const;
    const nlohmann::json& require(const char* key) const;

    // Checks on values of this object's fields; `key` names the value in messages.
    double number(const nlohmann::json& value, const char* key, double lo = -kHuge, double hi = kHuge) const;
    int integer(const nlohmann::json& value, const char* key, long long lo, long long hi) const;
    std::string string(const nlohmann::json& value, const char* key) const;
    Vec2 vec2(const nlohmann::json& value, const char* key) const;
    // A number for both axes, or a pair.
    Vec2 scale(const nlohmann::json& value, const char* key) const;
    // [r, g, b], each 0..255.
    Color3B color(const nlohmann::json& value, const char* key) const;
    // The value when it is a list.
    const nlohmann::json& list(const nlohmann::json& value, const char* key) const;

    double numberOr(const char* key, double fallback, double lo = -kHuge, double hi = kHuge) const;
    int integerOr(const char* key, int fallback, long long lo, long long hi) const;
    bool booleanOr(const char* key, bool fallback) const;
    std::string stringOr(const char* key, std::string_view fallback) const;
    Vec2 vec2Or(const char* key, Vec2 fallback) const;

    // "an object", "a list", "a string", ... for messages.
    static std::string brief(const nlohmann::json& value);

private:
    const nlohmann::json& m_object;
    std::string m_where;
};

}  // namespace engine
