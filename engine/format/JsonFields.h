#pragma once

#include <array>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// Reads the fields of one decoded JSON (or CBOR) object with type and range checks, and remembers
// which fields were read so that finish() can reject misspelt ones. Every failure throws FormatError
// with a message that starts with `where` (e.g. `node "bg/star"`) and names the field. Numbers must
// be finite and, unless a narrower range is given, within +-kHuge, so conversions to float stay
// finite. Fields whose name starts with '_' are comments and are never reported.
class JsonFields {
public:
    // Far beyond any coordinate, yet small enough that conversions to float stay finite.
    static constexpr double kHuge = 1e30;

    // Throws unless `object` is an object. `object` must outlive this reader.
    JsonFields(const nlohmann::json& object, std::string where);

    const std::string& where() const { return m_where; }
    bool has(const std::string& key) const;
    // The field, marked as read, or null when absent.
    const nlohmann::json* get(const std::string& key);
    const nlohmann::json& require(const std::string& key);

    double number(const std::string& key, double fallback, double lo = -kHuge, double hi = kHuge);
    double requireNumber(const std::string& key, double lo = -kHuge, double hi = kHuge);
    int integer(const std::string& key, int fallback, int lo, int hi);
    int requireInteger(const std::string& key, int lo, int hi);
    bool boolean(const std::string& key, bool fallback);
    std::string string(const std::string& key, const std::string& fallback);
    std::string requireString(const std::string& key);
    std::array<double, 2> vec2(const std::string& key, std::array<double, 2> fallback);
    const nlohmann::json& requireArray(const std::string& key);
    // Rejects any field that was not read.
    void finish() const;

    // "where: "key"" — the label used in messages about a field.
    std::string label(const std::string& key) const;
    [[noreturn]] void fail(const std::string& problem) const;

    // Checks on a lone value; `label` names it in the message.
    static double toNumber(const nlohmann::json& value, const std::string& label, double lo = -kHuge,
                           double hi = kHuge);
    static long long toInteger(const nlohmann::json& value, const std::string& label, long long lo,
                               long long hi);
    static bool toBoolean(const nlohmann::json& value, const std::string& label);
    static std::string toString(const nlohmann::json& value, const std::string& label);
    static std::array<double, 2> toVec2(const nlohmann::json& value, const std::string& label);
    // A number for both axes, or a pair [sx, sy].
    static std::array<double, 2> toScale(const nlohmann::json& value, const std::string& label);
    static const nlohmann::json& toArray(const nlohmann::json& value, const std::string& label);
    // A short rendering of a value for messages.
    static std::string brief(const nlohmann::json& value);
    static std::string formatNumber(double value);
    // The double of the shortest decimal that reads back as `value`, so that a float read from a
    // document is written back as it was spelt (0.1f as 0.1, not 0.10000000149011612).
    static double tidy(float value);
    // "0..255", "at least 0", "at most 1" for messages.
    static std::string rangeText(double lo, double hi);

private:
    const nlohmann::json& m_object;
    std::string m_where;
    std::set<std::string> m_read;
};

}  // namespace engine
