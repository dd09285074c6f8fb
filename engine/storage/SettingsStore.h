#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Integer and bool values by string key, kept in one SQLite file.
//
// Every value is cached in memory when the store opens, so reads never touch the disk and always see
// the latest write. Writes are collected until commit(), which puts them all in one transaction: a batch
// lands whole or not at all, even if the process dies half-way. Nothing here throws; a file that cannot
// be used and a write that fails are reported on stderr and the values live on in memory.
//
// Engine thread only.
class SettingsStore {
public:
    // Opens or creates the file. An empty path keeps everything in memory only. A file that is not a
    // usable settings database is moved aside to "<file>.corrupt-<unix time>" and a fresh one is made,
    // holding every value that could still be read from the damaged one (read row by row; values that
    // cannot be read are dropped and counted in the one line on stderr). A file that can be read but
    // not written says so once, here, and the values live on in memory.
    explicit SettingsStore(std::string filePath);
    // Uncommitted writes are dropped, as they would be if the process stopped; call commit() first.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);

    // Writes every pending change in one transaction. When that fails the changes stay pending and the
    // next commit tries again; the failure is logged once until a commit succeeds.
    void commit();
    bool hasPendingWrites() const { return !m_pending.empty(); }

    // Every key that has a value (stored or pending), sorted.
    std::vector<std::string> keys() const;

    const std::string& filePath() const { return m_path; }
    // False for an in-memory store and when the file could not be opened or made.
    bool isPersistent() const { return m_db != nullptr; }

private:
    enum class OpenResult { Ok, Unusable, Failed };

    struct Salvage {
        std::map<std::string, int> values;
        int dropped = 0;  // rows or values that could not be read
    };
    // Reads what can be read from a damaged settings file, without writing to it.
    static Salvage salvage(const std::string& path);
    // Tries a write that is rolled back; false with the reason when the file cannot be written.
    bool probeWrite(std::string& reason);

    void open();
    OpenResult tryOpen(std::string& reason);
    // These return an sqlite result code and set reason when it is not SQLITE_OK.
    int checkSchema(std::string& reason);
    int load(std::string& reason);
    int prepareStatements(std::string& reason);
    // Writes the values in one transaction; on failure the file is left as it was.
    int writeBatch(const std::map<std::string, int>& values, std::string& reason);
    void close();
    // The damaged file's new name, or "" (reported) when it cannot be moved.
    std::string moveAside(const std::string& reason);
    void reportWriteFailure(const std::string& reason);
    bool reopenAfterMove();

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    sqlite3_stmt* m_end = nullptr;
    sqlite3_stmt* m_rollback = nullptr;

    std::unordered_map<std::string, int> m_values;
    // Ordered so that a batch is written in a stable order; the latest write of a key wins.
    std::map<std::string, int> m_pending;
    bool m_writeFailureReported = false;
};

}  // namespace engine
