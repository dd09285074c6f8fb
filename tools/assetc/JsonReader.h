#pragma once

#include <array>
#include <limits>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace assetc {

// Reads the fields of one JSON object with type and range checks, and remembers which fields were
// read so that finish() can reject misspelt ones. Every failure throws CompileError with a message
// that starts with `where` (e.g. `node "bg/star"`) and names the field. Fields whose name starts with
// '_' are comments and are never reported.
class JsonReader {
public:
    static constexpr double kNoLimit = std::numeric_limits<double>::infinity();

    JsonReader(const nlohmann::json& object, std::string where);

    const std::string& where() const { return m_where; }
    bool has(const std::string& key) const;
    // The field, marked as read, or null when absent.
    const nlohmann::json* get(const std::string& key);
    const nlohmann::json& require(const std::string& key);

    double number(const std::string& key, double fallback, double lo = -kNoLimit, double hi = kNoLimit);
    double requireNumber(const std::string& key, double lo = -kNoLimit, double hi = kNoLimit);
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
    static double toNumber(const nlohmann::json& value, const std::string& label, double lo = -kNoLimit,
                           double hi = kNoLimit);
    static long long toInteger(const nlohmann::json& value, const std::string& label, long long lo,
                               long long hi);
    static std::string toString(const nlohmann::json& value, const std::string& label);
    static std::array<double, 2> toVec2(const nlohmann::json& value, const std::string& label);
    static const nlohmann::json& toArray(const nlohmann::json& value, const std::string& label);
    // A short rendering of a value for messages.
    static std::string brief(const nlohmann::json& value);
    static std::string formatNumber(double value);

private:
    const nlohmann::json& m_object;
    std::string m_where;
    std::set<std::string> m_read;
};

}  // namespace assetc
