#include "engine/storage/SettingsStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

// How long a statement waits for a lock held by another connection before it gives up.
constexpr int kBusyTimeoutMs = 250;

bool isCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// Runs a statement to completion with no result rows; returns the sqlite result code.
int runOnce(sqlite3* db, sqlite3_stmt* stmt, std::string& reason) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) reason = sqlite3_errmsg(db);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

SettingsStore::SettingsStore(std::string filePath) : m_path(std::move(filePath)) { open(); }

SettingsStore::~SettingsStore() { close(); }

int SettingsStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

bool SettingsStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second != 0;
}

void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    const auto it = m_values.find(key);
    // Rewriting an unchanged value would only cost a transaction; a pending one is already queued.
    if (it != m_values.end() && it->second == value) return;
    m_values[key] = value;
    m_pending[key] = value;
}

void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    setIntegerForKey(key, value ? 1 : 0);
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> result;
    result.reserve(m_values.size());
    for (const auto& entry : m_values) result.push_back(entry.first);
    std::sort(result.begin(), result.end());
    return result;
}

void SettingsStore::commit() {
    if (m_pending.empty()) return;
    if (m_db == nullptr) {
        // Memory only: there is nowhere to write, and the values are already in m_values.
        m_pending.clear();
        return;
    }
    std::string reason;
    const int rc = writeBatch(m_pending, reason);
    if (rc == SQLITE_OK) {
        m_pending.clear();
        if (m_writeFailureReported) {
            logInfo("settings are being saved to ", m_path, " again");
            m_writeFailureReported = false;
        }
        return;
    }
    if (rc == SQLITE_READONLY_DBMOVED) {
        // The file was removed or renamed while open. Recreate it from memory rather than lose progress.
        reopenAfterMove();
        return;
    }
    reportWriteFailure(reason);
}

void SettingsStore::reportWriteFailure(const std::string& reason) {
    if (m_writeFailureReported) return;
    m_writeFailureReported = true;
    logError("cannot save settings to ", m_path, ": ", reason, " (the values are kept in memory)");
}

int SettingsStore::writeBatch(const std::map<std::string, int>& values, std::string& reason) {
    int rc = runOnce(m_db, m_begin, reason);
    if (rc != SQLITE_OK) return rc;
    for (const auto& [key, value] : values) {
        sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_upsert, 2, value);
        rc = runOnce(m_db, m_upsert, reason);
        sqlite3_clear_bindings(m_upsert);
        if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = runOnce(m_db, m_end, reason);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(m_db)) {
        std::string ignored;
        runOnce(m_db, m_rollback, ignored);
    }
    return rc;
}

bool SettingsStore::reopenAfterMove() {
    const auto values = m_values;
    close();
    std::string reason;
    const OpenResult result = tryOpen(reason);
    // Memory is the truth: whatever the path holds now is replaced by every value we have.
    m_values = values;
    if (result == OpenResult::Ok) {
        const std::map<std::string, int> all(m_values.begin(), m_values.end());
        if (writeBatch(all, reason) == SQLITE_OK) {
            m_pending.clear();
            logWarning("settings file ", m_path, " disappeared while in use; wrote it again");
            return true;
        }
    }
    close();
    m_pending.clear();
    logError("settings file ", m_path, " disappeared while in use and cannot be made again: ", reason,
             "; settings will not be saved");
    return false;
}

void SettingsStore::open() {
    if (m_path.empty()) return;
    std::error_code ec;
    const bool wasEmpty = isRegularFile(m_path) && fs::file_size(m_path, ec) == 0 && !ec;
    const bool hadJournal = isRegularFile(m_path + "-journal");
    const bool hadWal = isRegularFile(m_path + "-wal");
    std::string reason;
    OpenResult result = tryOpen(reason);
    if (result == OpenResult::Ok) {
        if (!probeWrite(reason)) {
            // Said once, now: a commit that fails later stays quiet.
            m_writeFailureReported = true;
            logError("settings file ", m_path, " cannot be written (", reason,
                     "); this run's progress is kept in memory only");
        } else if (wasEmpty) {
            logWarning("settings file ", m_path, " was empty; starting from defaults");
        } else if (hadJournal || hadWal) {
            // A journal is rolled back (an interrupted save leaves the file as before it); a WAL file
            // is not ours, as the store never uses one, and is left alone.
            logWarning("settings file ", m_path, ": found a leftover ", hadJournal ? "journal" : "WAL file",
                       " of an interrupted save; kept the last complete save");
        }
        return;
    }
    close();
    m_values.clear();
    if (result != OpenResult::Unusable) {
        logError("cannot open settings file ", m_path, ": ", reason, "; settings will not be saved");
        return;
    }
    const std::string aside = moveAside(reason);
    if (aside.empty()) return;
    const Salvage saved = salvage(aside);
    std::string what = "settings file " + m_path + " is unusable (" + reason + "); moved it to " + aside;
    if (saved.values.empty()) {
        what += " and starting from defaults";
    } else {
        what += " and kept the " + std::to_string(saved.values.size()) + " values it still held";
    }
    if (saved.dropped > 0)
        what += " (" + std::to_string(saved.dropped) + " could not be read and were dropped)";

    std::string freshReason;
    if (tryOpen(freshReason) == OpenResult::Ok &&
        (saved.values.empty() || writeBatch(saved.values, freshReason) == SQLITE_OK)) {
        m_values.insert(saved.values.begin(), saved.values.end());
        logError(what);
        return;
    }
    close();
    // The recovered values still serve this run.
    m_values = std::unordered_map<std::string, int>(saved.values.begin(), saved.values.end());
    logError(what, "; a fresh file cannot be made: ", freshReason, "; settings will not be saved");
}

bool SettingsStore::probeWrite(std::string& reason) {
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        reason = "the file is read-only";
        return false;
    }
    // A row written and rolled back: the journal must be creatable beside the file, and the file
    // itself writable. Nothing of it remains.
    char* message = nullptr;
    int rc = sqlite3_exec(
        m_db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO settings (key, value) VALUES (' write probe', 0)",
        nullptr, nullptr, &message);
    if (rc != SQLITE_OK) reason = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    if (!sqlite3_get_autocommit(m_db)) sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

SettingsStore::Salvage SettingsStore::salvage(const std::string& path) {
    Salvage out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return out;
    }
    // Lets a file shorter than its header says be read as far as it goes, instead of refused whole.
    sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
    auto prepare = [&](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return static_cast<sqlite3_stmt*>(nullptr);
        }
        return stmt;
    };
    std::map<std::string, bool> rejected;
    // Takes column `col` of a row as the value of `key`; anything but an int is dropped, once a key.
    auto take = [&](const std::string& key, sqlite3_stmt* stmt, int col) {
        if (out.values.count(key) != 0 || rejected.count(key) != 0) return;
        const sqlite3_int64 value = sqlite3_column_int64(stmt, col);
        if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER || value < INT_MIN || value > INT_MAX) {
            rejected[key] = true;
            ++out.dropped;
            return;
        }
        out.values[key] = static_cast<int>(value);
    };
    auto text = [](sqlite3_stmt* stmt, int col) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        return t != nullptr ? std::optional<std::string>(t) : std::nullopt;
    };

    // Only our own table: a view or another layout under the name holds no saved values.
    bool isTable = false;
    if (sqlite3_stmt* schema =
            prepare("SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'")) {
        isTable = sqlite3_step(schema) == SQLITE_ROW;
        sqlite3_finalize(schema);
    }
    if (isTable) {
        // In table order, as far as the pages can be read.
        if (sqlite3_stmt* rows = prepare("SELECT key, value FROM settings")) {
            while (sqlite3_step(rows) == SQLITE_ROW) {
                if (const std::optional<std::string> key = text(rows, 0)) {
                    take(*key, rows, 1);
                } else {
                    ++out.dropped;
                }
            }
            sqlite3_finalize(rows);
        }
        // Then key by key through the key index, a tree of its own: each value is looked up alone, so
        // a damaged table page loses only the rows on it, and those are counted.
        sqlite3_stmt* next = prepare("SELECT key FROM settings WHERE key > ?1 ORDER BY key LIMIT 1");
        sqlite3_stmt* value = prepare("SELECT value FROM settings WHERE key = ?1");
        if (next != nullptr && value != nullptr) {
            std::string last;
            // Bounded: a damaged index could otherwise lead round in a loop.
            for (int i = 0; i < 1000000; ++i) {
                sqlite3_bind_text(next, 1, last.data(), static_cast<int>(last.size()), SQLITE_TRANSIENT);
                const std::optional<std::string> key =
                    sqlite3_step(next) == SQLITE_ROW ? text(next, 0) : std::nullopt;
                sqlite3_reset(next);
                if (!key || *key <= last) break;
                last = *key;
                if (out.values.count(last) != 0 || rejected.count(last) != 0) continue;
                sqlite3_bind_text(value, 1, last.data(), static_cast<int>(last.size()), SQLITE_TRANSIENT);
                if (sqlite3_step(value) == SQLITE_ROW) {
                    take(last, value, 0);
                } else {
                    rejected[last] = true;
                    ++out.dropped;
                }
                sqlite3_reset(value);
            }
        }
        sqlite3_finalize(next);
        sqlite3_finalize(value);
    }
    sqlite3_close_v2(db);
    return out;
}

SettingsStore::OpenResult SettingsStore::tryOpen(std::string& reason) {
    const bool existed = isRegularFile(m_path);
    const int rc =
        sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = m_db != nullptr ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        // An existing file we cannot open is as good as corrupt; anything else (a missing folder, a
        // directory in the way) is a location problem that moving would not fix.
        return existed ? OpenResult::Unusable : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);

    int check = checkSchema(reason);
    if (check == SQLITE_OK) check = load(reason);
    if (check == SQLITE_OK) check = prepareStatements(reason);
    if (check == SQLITE_OK) return OpenResult::Ok;
    return isCorruption(check) ? OpenResult::Unusable : OpenResult::Failed;
}

int SettingsStore::checkSchema(std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const std::string verdict = text != nullptr ? text : "";
            rc = verdict == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            if (rc != SQLITE_OK) {
                // The verdict can run over several lines; the message about it is one.
                std::string oneLine = verdict;
                for (char& ch : oneLine) {
                    if (ch == '\n' || ch == '\r') ch = ' ';
                }
                reason = "integrity check: " + oneLine;
            }
        } else if (rc != SQLITE_DONE) {
            reason = sqlite3_errmsg(m_db);
        }
    } else {
        reason = sqlite3_errmsg(m_db);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return rc;

    // The table must be exactly (key TEXT PRIMARY KEY, value INTEGER); a missing one is created.
    stmt = nullptr;
    rc = sqlite3_prepare_v2(
        m_db,
        "SELECT s.type, p.name, upper(p.type), p.pk FROM sqlite_schema AS s "
        "LEFT JOIN pragma_table_info(s.name) AS p WHERE s.name = 'settings' ORDER BY p.cid",
        -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(m_db);
        return rc;
    }
    std::vector<std::string> columns;
    bool found = false;
    bool isTable = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        found = true;
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (type == nullptr || std::string(type) != "table") isTable = false;
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const auto* colType = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        columns.push_back(std::string(name != nullptr ? name : "") + " " +
                          (colType != nullptr ? colType : "") +
                          (sqlite3_column_int(stmt, 3) != 0 ? " pk" : ""));
    }
    if (rc != SQLITE_DONE) reason = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;

    if (found) {
        const std::vector<std::string> expected{"key TEXT pk", "value INTEGER"};
        if (isTable && columns == expected) return SQLITE_OK;
        reason = "the settings table has an unexpected layout";
        return SQLITE_CORRUPT;
    }
    char* message = nullptr;
    rc = sqlite3_exec(m_db, "CREATE TABLE settings (key TEXT PRIMARY KEY, value INTEGER)", nullptr, nullptr,
                      &message);
    if (rc != SQLITE_OK) reason = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc;
}

int SettingsStore::load(std::string& reason) {
    m_values.clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT key, value FROM settings", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(m_db);
        return rc;
    }
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
        if (key == nullptr || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER || value < INT_MIN ||
            value > INT_MAX) {
            ++skipped;
            continue;
        }
        m_values[key] = static_cast<int>(value);
    }
    if (rc != SQLITE_DONE) reason = sqlite3_errmsg(m_db);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    if (skipped > 0)
        logWarning("settings file ", m_path, ": ignored ", skipped, " entries that are not integers");
    return SQLITE_OK;
}

int SettingsStore::prepareStatements(std::string& reason) {
    struct Entry {
        sqlite3_stmt** stmt;
        const char* sql;
    };
    const Entry entries[] = {
        {&m_begin, "BEGIN IMMEDIATE"},
        {&m_upsert,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
         "excluded.value"},
        {&m_end, "COMMIT"},
        {&m_rollback, "ROLLBACK"},
    };
    for (const Entry& e : entries) {
        const int rc = sqlite3_prepare_v3(m_db, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.stmt, nullptr);
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(m_db);
            return rc;
        }
    }
    return SQLITE_OK;
}

void SettingsStore::close() {
    for (sqlite3_stmt** stmt : {&m_begin, &m_upsert, &m_end, &m_rollback}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (m_db != nullptr) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

std::string SettingsStore::moveAside(const std::string& reason) {
    const std::string base =
        m_path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(m_path, target, ec);
    if (ec) {
        logError("settings file ", m_path, " is unusable (", reason,
                 ") and cannot be moved aside: ", ec.message(), "; settings will not be saved");
        return {};
    }
    // A journal left beside the old file belongs to it; it must not be replayed into the fresh one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(m_path + suffix, ignored)) fs::rename(m_path + suffix, target + suffix, ignored);
    }
    return target;
}

}  // namespace engine
