/*
 * Checks how the settings store behaves on real files: defaults and restarts, commits that succeed
 * or fail, and files that are damaged, removed or cannot be written. Most tests open a store on a
 * path in a temporary folder, write, commit, then judge the result through a second store or
 * through SQLite calls that bypass the store. What the store reports on stderr is captured and
 * split into lines, since the number of lines is part of the expected behaviour. The damage cases
 * start the store in a forked child, so that they can also run it under another user id, and
 * compare the outcome with an independent reading of the same file.
 */
#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <sstream>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using kivo::test::logLines;

// Reads in binary mode so that two snapshots can be compared byte for byte. A file that cannot be
// opened gives an empty string instead of a failure.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The stream closes when the function returns, so the bytes are out
// before the caller opens the same path with SQLite.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reads the table straight from the file, bypassing the store, to see what really landed.
std::map<std::string, long long> fileContents(const fs::path& path) {
    // Stays empty when the file cannot be opened or has no such table, so a missing row and an
    // unreadable file look alike to the caller.
    std::map<std::string, long long> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // The text pointer belongs to the statement and is only good until the next step;
                // indexing the map copies it into a std::string first.
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    sqlite3_column_int64(stmt, 1);
            }
        }
        sqlite3_finalize(stmt);
    }
    // Runs after a failed open too, because SQLite usually hands back a handle even then, and
    // closing a null one does nothing.
    sqlite3_close(db);
    return rows;
}

// Opens its own connection next to any open store, so a write here succeeds only while that store
// holds no lock on the file. sqlite3_open creates a file that does not exist, which the cases that
// build a database from SQL depend on. A failed ASSERT leaves this helper but not the test that
// called it.
void execOnFile(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // Copied before sqlite3_free releases the buffer; on success the pointer is null and the text
    // stays empty.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Lists the siblings of the file whose names begin with its own name plus ".corrupt-". For
// settings.db, "settings.db.corrupt-1" counts and "settings.db-journal" does not.
std::vector<fs::path> movedAside(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    // With an error code, a parent folder that does not exist gives an empty listing instead of an
    // exception. The cases with an unusable location need that.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        // rfind with position 0 can match only at the start of the name, which makes it a prefix
        // test.
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

// GoogleTest builds a new fixture for each test, so the files of one test are not seen by the
// next. The members initialise in declaration order, and each path is built from the member above
// it, so their order must stay.
class SettingsStoreTest : public ::testing::Test {
protected:
    kivo::test::TempFolder m_folder{"kivo-settings"};
    fs::path m_dir{m_folder.path()};
    fs::path m_file{m_dir / "settings.db"};
};

TEST_F(SettingsStoreTest, AbsentKeysReadTheirDefaultsAndStoredZerosWin) {
    {
        SettingsStore store(m_file.string());
        store.setIntegerForKey("coin", 0);
        store.setBoolForKey("map2_open", false);
        store.setIntegerForKey("trophy1_x", -3);
        store.commit();
    }
    SettingsStore store(m_file.string());
    struct Case {
        const char* key;
        int intDefault;
        int expectedInt;
        bool boolDefault;
        bool expectedBool;
    };
    // Each row reads one key both as an integer and as a bool, with a default that differs from
    // the stored value. The -3 row shows that a nonzero integer reads as true even when the
    // default is false.
    const Case cases[] = {
        {"absent", 0, 0, false, false},
        {"absent", 42, 42, true, true},
        // A stored 0 or false must not be mistaken for "absent".
        {"coin", 7, 0, true, false},
        {"map2_open", 5, 0, true, false},
        {"trophy1_x", 9, -3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " default " + std::to_string(c.intDefault));
        EXPECT_EQ(store.getIntegerForKey(c.key, c.intDefault), c.expectedInt);
        EXPECT_EQ(store.getBoolForKey(c.key, c.boolDefault), c.expectedBool);
    }
}

TEST_F(SettingsStoreTest, ValuesSurviveARestart) {
    // The values cover both ends of int, and the keys cover quotes, spaces and UTF-8 bytes. The
    // map is sorted by key bytes, and that order is used below as the order expected from keys().
    const std::map<std::string, int> values{
        {"coin", 1250},           {"rewardVideoStepNum", INT_MAX},
        {"trophy2_x", INT_MIN},   {"map3_open", 1},
        {"collection11_open", 0}, {"key with 'quotes' and spaces", -1},
        {"\xc3\xa9t\xc3\xa9", 2}, {"", 17},
    };
    {
        SettingsStore store(m_file.string());
        store.setIntegerForKey("coin", 3);  // overwritten in the same frame: the last write wins
        for (const auto& [key, value] : values) store.setIntegerForKey(key, value);
        store.commit();
        EXPECT_FALSE(store.hasPendingWrites());
    }
    SettingsStore store(m_file.string());
    EXPECT_TRUE(store.isPersistent());
    std::vector<std::string> expectedKeys;
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.getIntegerForKey(key, 99), value);
        expectedKeys.push_back(key);
    }
    // Vectors compare element by element, so this checks the order as well as the set: the store
    // must list its keys in the order of the std::map.
    EXPECT_EQ(store.keys(), expectedKeys);
    EXPECT_TRUE(store.getBoolForKey("map3_open"));
}

TEST_F(SettingsStoreTest, WritesWithoutACommitAreLostWhole) {
    {
        SettingsStore store(m_file.string());
        store.setIntegerForKey("coin", 10);
        store.commit();
        // The frame that would have committed these never ends.
        store.setIntegerForKey("coin", 20);
        store.setBoolForKey("map2_open", true);
        EXPECT_TRUE(store.hasPendingWrites());
        // An uncommitted value is visible at once through the store that wrote it: 20 here, while
        // the file still holds 10.
        EXPECT_EQ(store.getIntegerForKey("coin"), 20);
    }
    SettingsStore store(m_file.string());
    EXPECT_EQ(store.getIntegerForKey("coin"), 10);
    EXPECT_EQ(store.keys(), std::vector<std::string>{"coin"});
}

// Shows that a commit is all or nothing. The batch is coin, map2_open, trophy3_x, trophy4_x; the
// trigger stops it at the third, so the first two have to be rolled back and the file must still
// say coin = 5. In memory the new values stay readable and pending, ready for the next commit.
TEST_F(SettingsStoreTest, AFailureInTheMiddleOfACommitLeavesTheFileAsItWas) {
    SettingsStore store(m_file.string());
    store.setIntegerForKey("coin", 5);
    store.commit();
    // The third of four writes (they go in key order) fails, as a full disk would.
    execOnFile(m_file,
               "CREATE TRIGGER fail BEFORE INSERT ON settings WHEN NEW.key = 'trophy3_x' "
               "BEGIN SELECT RAISE(ABORT, 'simulated write error'); END;");

    store.setIntegerForKey("coin", 9);
    store.setBoolForKey("map2_open", true);
    store.setIntegerForKey("trophy3_x", 4);
    store.setIntegerForKey("trophy4_x", 1);
    testing::internal::CaptureStderr();
    store.commit();
    store.commit();  // still failing: not reported again
    const auto lines = logLines(testing::internal::GetCapturedStderr());

    // Two failing commits give one line, which must carry both the file path and SQLite's own
    // message.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(m_file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("simulated write error"), std::string::npos) << lines[0];
    EXPECT_EQ(fileContents(m_file), (std::map<std::string, long long>{{"coin", 5}}));
    EXPECT_TRUE(store.hasPendingWrites());
    EXPECT_EQ(store.getIntegerForKey("coin"), 9);
    EXPECT_EQ(store.getIntegerForKey("trophy4_x"), 1);

    // Once writing works again the whole batch lands.
    execOnFile(m_file, "DROP TRIGGER fail;");
    store.commit();
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_EQ(fileContents(m_file), (std::map<std::string, long long>{
                                        {"coin", 9}, {"map2_open", 1}, {"trophy3_x", 4}, {"trophy4_x", 1}}));
}

TEST_F(SettingsStoreTest, RewritingUnchangedValuesWritesNothing) {
    SettingsStore store(m_file.string());
    store.setIntegerForKey("coin", 30);
    store.setBoolForKey("map1_open", true);
    store.commit();
    // Writing the value that is already stored must not mark anything as pending, so a game that
    // repeats the same writes causes no disk work.
    store.setIntegerForKey("coin", 30);
    store.setBoolForKey("map1_open", true);
    EXPECT_FALSE(store.hasPendingWrites());
    // Absent keys written with their default value are still stored.
    store.setBoolForKey("map2_open", false);
    EXPECT_TRUE(store.hasPendingWrites());
}

TEST_F(SettingsStoreTest, UnusableFilesAreMovedAsideAndTheStoreStartsEmpty) {
    // A real database file whose body is then damaged, to check more than the header.
    std::string damaged;
    {
        const fs::path good = m_dir / "good.db";
        {
            SettingsStore store(good.string());
            // With 400 keys the database grows past a single 4096-byte page, which the size check
            // below confirms. The damage then reaches table content and not just the start of the
            // file.
            for (int i = 0; i < 400; ++i) store.setIntegerForKey("key" + std::to_string(i), i);
            store.commit();
        }
        damaged = readFile(good);
        ASSERT_GT(damaged.size(), 4096u);
        // Starts at byte 1024, so the 100-byte SQLite header stays intact and the file still looks
        // like a database when opened. Changing each seventh byte by a fixed formula makes the
        // damage the same on every run.
        for (size_t i = 1024; i < damaged.size(); i += 7) damaged[i] = static_cast<char>(i * 31);
        fs::remove(good);
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* sql;  // applied to a fresh database when bytes are empty
    };
    // The first two rows are broken as files. The other three are valid databases in which
    // "settings" has the wrong columns, the wrong key type or is a view, so a check of file
    // integrity alone would accept them.
    const Case cases[] = {
        {"garbage bytes",
         std::string("this is not a database at all \x01\x02\x03", 33) + std::string(3000, 'x'), nullptr},
        {"damaged pages", damaged, nullptr},
        {"wrong columns", "", "CREATE TABLE settings (name TEXT, value TEXT, extra INTEGER);"},
        {"wrong key type", "", "CREATE TABLE settings (key INTEGER PRIMARY KEY, value INTEGER);"},
        {"a view in its place", "", "CREATE VIEW settings AS SELECT 'coin' AS key, 1 AS value;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Wiping the folder also removes the file set aside by the previous case; otherwise the
        // check for exactly one such file would fail from the second case on.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (c.sql != nullptr) {
            execOnFile(m_file, c.sql);
        } else {
            writeFile(m_file, c.bytes);
        }
        // Taken before the store opens the file, to prove later that the file was moved and not
        // altered.
        const std::string original = readFile(m_file);

        testing::internal::CaptureStderr();
        {
            SettingsStore store(m_file.string());
            EXPECT_TRUE(store.isPersistent());
            EXPECT_TRUE(store.keys().empty());
            EXPECT_EQ(store.getIntegerForKey("coin", -1), -1);
            store.setIntegerForKey("coin", 8);
            store.commit();
        }
        const auto lines = logLines(testing::internal::GetCapturedStderr());

        const auto aside = movedAside(m_file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), original);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(m_file.string()), std::string::npos) << lines[0];
        // The single line names both the settings path and the place the old file went, so a
        // player's data can be found from the log.
        EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];
        // The fresh file is a working store.
        EXPECT_EQ(fileContents(m_file), (std::map<std::string, long long>{{"coin", 8}}));
    }
}

TEST_F(SettingsStoreTest, AnUnusableLocationIsReportedAndTheStoreKeepsWorkingInMemory) {
    writeFile(m_dir / "plain-file", "x");
    fs::create_directories(m_dir / "a-folder");
    struct Case {
        const char* name;
        fs::path path;
    };
    // In each row SQLite cannot open the path: the folder is absent, the parent is a plain file,
    // or the path itself is a folder.
    const Case cases[] = {
        {"missing folder", m_dir / "missing" / "settings.db"},
        {"a file where the folder should be", m_dir / "plain-file" / "settings.db"},
        {"a folder where the file should be", m_dir / "a-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        SettingsStore store(c.path.string());
        store.setIntegerForKey("coin", 12);
        store.commit();
        store.setIntegerForKey("coin", 13);
        store.commit();
        const auto lines = logLines(testing::internal::GetCapturedStderr());

        // One line covers the failed opening and both commits, so a store that works in memory
        // does not repeat itself with each commit.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.path.string()), std::string::npos) << lines[0];
        EXPECT_FALSE(store.isPersistent());
        // Without a file a commit still clears the pending state, so a caller that checks it does
        // not wait for a write that cannot happen.
        EXPECT_FALSE(store.hasPendingWrites());
        EXPECT_EQ(store.getIntegerForKey("coin"), 13);
        // Nothing is moved or made in a place that was never ours.
        EXPECT_TRUE(fs::is_regular_file(m_dir / "plain-file"));
        EXPECT_TRUE(fs::is_directory(m_dir / "a-folder"));
        EXPECT_FALSE(fs::exists(m_dir / "missing"));
        EXPECT_TRUE(movedAside(c.path).empty());
    }
}

TEST_F(SettingsStoreTest, AFileRemovedWhileInUseIsWrittenAgainFromMemory) {
    SettingsStore store(m_file.string());
    store.setIntegerForKey("coin", 40);
    store.setBoolForKey("map2_open", true);
    store.commit();
    // On POSIX systems a removed file lives on for a process that has it open, so writes through
    // the old handle could succeed and be lost. The commit has to notice that the path is gone. It
    // must then write all three values from memory, although only trophy1_x is pending.
    fs::remove(m_file);

    store.setIntegerForKey("trophy1_x", 5);
    testing::internal::CaptureStderr();
    store.commit();
    const auto lines = logLines(testing::internal::GetCapturedStderr());

    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(store.hasPendingWrites());
    EXPECT_EQ(fileContents(m_file),
              (std::map<std::string, long long>{{"coin", 40}, {"map2_open", 1}, {"trophy1_x", 5}}));
}

// Every row that can be read from a damaged file one rowid at a time or in one scan, read without
// the store: what "every readable value" means for the file.
std::map<std::string, long long> readableRows(const fs::path& path, int maxRowid) {
    std::map<std::string, long long> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // A file shorter than its header says is read as far as it goes.
        sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr);
        auto take = [&](sqlite3_stmt* stmt) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            // Rows with an unreadable key or a value that is not an integer are left out, as the
            // text "hello" under "note" is. The test requires the store to keep whatever this
            // function returns.
            if (key != nullptr && sqlite3_column_type(stmt, 1) == SQLITE_INTEGER)
                rows[key] = sqlite3_column_int64(stmt, 1);
        };
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) take(stmt);
        }
        sqlite3_finalize(stmt);
        stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings WHERE rowid = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            for (int rowid = 1; rowid <= maxRowid; ++rowid) {
                sqlite3_bind_int(stmt, 1, rowid);
                if (sqlite3_step(stmt) == SQLITE_ROW) take(stmt);
                // A statement must be reset before it can be bound again. This holds after a
                // failed step too, so one bad row does not end the search.
                sqlite3_reset(stmt);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

// What one start of a store on a file showed: the lines it said, its values, whether it is on disk.
// The store then saves a new value twice, as a run does.
constexpr const char* kSavesBegin = "--- saves begin ---";

struct StoreStart {
    std::vector<std::string> lines;      // said while the store opened
    std::vector<std::string> saveLines;  // said by the two saves after it
    // Set when the marker is found. Without it, an empty saveLines would prove nothing.
    bool savesBegan = false;
    std::map<std::string, long long> values;
    bool persistent = false;
};

// Runs the start in a child process, as the unprivileged user "nobody" when `asUser` is set and the
// test runs as root (root writes anywhere, so read-only cases would show nothing).
StoreStart startStoreOn(const fs::path& file, bool asUser) {
    int out[2];
    if (::pipe(out) != 0) return {};
    // Two levels above the settings file, so the log does not land in the folder under test, which
    // may be read-only. The child opens it before changing user.
    const fs::path errFile = file.parent_path().parent_path() / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out[0]);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        ::dup2(err, STDERR_FILENO);
        // The group must change first, because a process that has given up root may no longer
        // change its group. Exit code 3 makes the parent's status check fail.
        if (asUser && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::ostringstream report;
        {
            SettingsStore store(file.string());
            // The values are collected before the saves, so "coin" does not appear in the report.
            for (const std::string& key : store.keys())
                report << key << '\n' << store.getIntegerForKey(key) << '\n';
            report << (store.isPersistent() ? "persistent" : "memory") << '\n';
            // What follows was said by the saves, not by the start.
            std::fprintf(stderr, "%s\n", kSavesBegin);
            std::fflush(stderr);
            store.setIntegerForKey("coin", 99);
            store.commit();
            store.setIntegerForKey("coin", 100);
            store.commit();
        }
        // The child leaves through _exit, which skips the exit handlers and buffered output
        // inherited from the test process.
        const std::string text = report.str();
        (void)!::write(out[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    // Reads until end of file, which comes only because the parent has closed its own copy of the
    // write end. A full report has over 12,000 bytes and so takes several reads. Reading before
    // waitpid also avoids a deadlock if the child blocks on a full pipe.
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the store's child process failed";
    StoreStart start;
    for (const std::string& line : logLines(readFile(errFile))) {
        if (line == kSavesBegin) {
            start.savesBegan = true;
        } else {
            (start.savesBegan ? start.saveLines : start.lines).push_back(line);
        }
    }
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);) words.push_back(line);
    // A child that died early sends nothing, and back() on an empty vector is undefined.
    if (words.empty()) return start;
    start.persistent = words.back() == "persistent";
    // The last word is the state, not a key, and i + 1 < size leaves it out. With "key0001", "3",
    // "persistent" the size is 3: i = 0 stores the pair, and i = 2 ends the loop.
    for (size_t i = 0; i + 1 < words.size(); i += 2) start.values[words[i]] = std::stoll(words[i + 1]);
    return start;
}

// Builds one good database, derives damaged copies from it, and starts a store on each. Whatever
// the damage, the start must say exactly one line, invent no value, keep what can still be read,
// and leave the original bytes either in place or set aside.
TEST_F(SettingsStoreTest, DamagedStoresStartWithOneLineAndKeepEveryReadableValue) {
    constexpr int kRows = 1000;
    std::map<std::string, long long> saved;
    std::string good;
    std::string withNote;
    {
        const fs::path path = m_dir / "good.db";
        {
            SettingsStore store(path.string());
            for (int i = 0; i < kRows; ++i) {
                char key[16];
                // Zero padding gives each key the same length, so "key0500" cannot also match
                // inside a longer key when the page to damage is searched for.
                std::snprintf(key, sizeof key, "key%04d", i);
                store.setIntegerForKey(key, i * 3);
                saved[key] = i * 3LL;
            }
            store.commit();
        }
        // This copy is read after the store has closed and before the note is added. It serves the
        // cases in which nothing may be dropped.
        good = readFile(path);
        // A value that was never an integer, in the files to be damaged: dropped and counted.
        execOnFile(path, "INSERT INTO settings VALUES ('note', 'hello')");
        withNote = readFile(path);
        fs::remove(path);
    }
    // More than eight pages ensures that overwriting one page or cutting off a tenth leaves other
    // pages to recover from.
    ASSERT_GT(good.size(), 8u * 4096u);
    // Multiplies before dividing to keep the precision: 49152 bytes become 44236.
    std::string truncated = withNote.substr(0, withNote.size() * 9 / 10);
    std::string pageDamaged = withNote;
    // Integer division rounds the offset down to the start of its page: a match at 21000 gives
    // 21000 / 4096 = 5, so page = 20480. The loop then overwrites that whole page.
    const size_t page = pageDamaged.find("key0500") / 4096 * 4096;
    for (size_t i = page; i < page + 4096; ++i) pageDamaged[i] = static_cast<char>(i * 131 + 7);
    std::string noise(20000, '\0');
    // A formula in place of a random source keeps the bytes equal on each run. The first byte is
    // 0, so the file does not begin with SQLite's header text.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);

    // AllKept requires exactly the saved values; Readable at least those readableRows finds.
    // Nothing and MemoryOnly both mean no values, but with Nothing the store is still on disk.
    enum class Expect { AllKept, Readable, Nothing, MemoryOnly };
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir, const fs::path& file)> make;
        Expect expect;
        const char* says;
        bool asUser = false;
    };
    const auto put = [](const std::string& bytes) {
        // Captures the bytes by value, because the parameter may be a temporary that is gone when
        // the case runs.
        return [bytes](const fs::path&, const fs::path& file) { writeFile(file, bytes); };
    };
    const std::vector<Case> cases = {
        {"zero length", put(""), Expect::Nothing, "was empty"},
        {"truncated to 90 %", put(truncated), Expect::Readable, "kept the"},
        {"random bytes", put(noise), Expect::Nothing, "starting from defaults"},
        {"a damaged page", put(pageDamaged), Expect::Readable, "could not be read and were dropped"},
        {"a folder in its place", [](const fs::path&, const fs::path& file) { fs::create_directories(file); },
         Expect::MemoryOnly, "cannot open settings file"},
        {"a read-only file",
         [&](const fs::path&, const fs::path& file) {
             writeFile(file, good);
             // Permissions are set after the write, and they replace all earlier bits, leaving the
             // file read-only for everyone.
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         Expect::AllKept, "cannot be written", true},
        {"a read-only folder",
         [&](const fs::path& dir, const fs::path& file) {
             writeFile(file, good);
             // The file itself is open to all here, so only the folder stands in the way: SQLite
             // has to create its journal next to the database, and other users may enter the
             // folder but not add files.
             fs::permissions(file, fs::perms::all);
             fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
         },
         Expect::AllKept, "cannot be written", true},
        {"a stray journal",
         [&](const fs::path&, const fs::path& file) {
             writeFile(file, good);
             writeFile(file.string() + "-journal", noise.substr(0, 3000));
         },
         Expect::AllKept, "leftover journal"},
        {"a stray WAL file",
         [&](const fs::path&, const fs::path& file) {
             writeFile(file, good);
             writeFile(file.string() + "-wal", noise.substr(0, 5000));
         },
         Expect::AllKept, "leftover WAL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = m_dir / "case" / "store";
        fs::remove_all(m_dir / "case");
        fs::create_directories(dir);
        // The unprivileged user must reach the folder.
        fs::permissions(m_dir, fs::perms::all);
        fs::permissions(m_dir / "case", fs::perms::all);
        fs::permissions(dir, fs::perms::all);
        const fs::path file = dir / "settings.db";
        c.make(dir, file);
        // Recorded before the start, because the store may replace what is at this path.
        const bool regular = fs::is_regular_file(file);
        const std::string original = regular ? readFile(file) : std::string();
        // The upper limit is kRows + 1 because the note was inserted after the 1000 saved rows.
        const std::map<std::string, long long> readable =
            regular ? readableRows(file, kRows + 1) : std::map<std::string, long long>{};

        const StoreStart start = startStoreOn(file, c.asUser);
        fs::permissions(dir, fs::perms::all);

        // One line, at start-up: the saves that follow say nothing more.
        ASSERT_TRUE(start.savesBegan);
        EXPECT_TRUE(start.saveLines.empty()) << ::testing::PrintToString(start.saveLines);
        ASSERT_EQ(start.lines.size(), 1u) << ::testing::PrintToString(start.lines);
        EXPECT_NE(start.lines[0].find(file.string()), std::string::npos) << start.lines[0];
        EXPECT_NE(start.lines[0].find(c.says), std::string::npos) << start.lines[0];
        // No value is made up: each one is the value that was saved.
        for (const auto& [key, value] : start.values) {
            ASSERT_EQ(saved.count(key), 1u) << key;
            EXPECT_EQ(saved.at(key), value) << key;
        }
        switch (c.expect) {
            case Expect::AllKept: EXPECT_EQ(start.values, saved); break;
            case Expect::Readable:
                EXPECT_FALSE(readable.empty());
                // Works in one direction only: the store may recover more than the two simple
                // reads do, and the loop above has already checked each value.
                for (const auto& [key, value] : readable) EXPECT_EQ(start.values.count(key), 1u) << key;
                EXPECT_NE(start.lines[0].find("kept the " + std::to_string(start.values.size()) + " values"),
                          std::string::npos)
                    << start.lines[0];
                break;
            case Expect::Nothing:
            case Expect::MemoryOnly: EXPECT_TRUE(start.values.empty()); break;
        }
        // The read-only cases also expect true: the store counts as persistent although its saves
        // cannot reach the file.
        EXPECT_EQ(start.persistent, c.expect != Expect::MemoryOnly);
        const auto aside = regular ? movedAside(file) : std::vector<fs::path>{};
        // The name is compared because two cases expect Nothing and only one sets a file aside:
        // random bytes are kept for inspection, a file of zero length is not.
        if (c.expect == Expect::Readable || std::string(c.name) == "random bytes") {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readFile(aside[0]), original) << "the damaged file is kept aside as it was";
        } else {
            EXPECT_TRUE(aside.empty());
        }
        if (start.persistent && !c.asUser) {
            // The fresh file holds what was kept and the new save.
            std::map<std::string, long long> expected = start.values;
            // The child saves 99 and then 100, so only the second value may remain.
            expected["coin"] = 100;
            std::map<std::string, long long> onDisk = fileContents(file);
            // fileContents would show a text value as 0. Erasing a key that is absent does
            // nothing, so the comparison holds with or without that row.
            onDisk.erase("note");
            EXPECT_EQ(onDisk, expected);
        } else if (regular) {
            EXPECT_EQ(readFile(file), original) << "an unwritable file is left as it was";
        }
    }
}

TEST_F(SettingsStoreTest, AnEmptyPathKeepsNothingOnDisk) {
    {
        SettingsStore store("");
        store.setIntegerForKey("coin", 3);
        store.commit();
        EXPECT_FALSE(store.isPersistent());
        EXPECT_FALSE(store.hasPendingWrites());
    }
    // A second store made the same way sees nothing of the first one's value and returns 0, the
    // result for an absent key when no default is given.
    SettingsStore again("");
    EXPECT_EQ(again.getIntegerForKey("coin"), 0);
}

}  // namespace
}  // namespace engine
