#include "engine/storage/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <filesystem>
#include <fstream>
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

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Reads the table straight from the file, bypassing the store, to see what really landed.
std::map<std::string, long long> fileContents(const fs::path& path) {
    std::map<std::string, long long> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                    sqlite3_column_int64(stmt, 1);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

void execOnFile(const fs::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::vector<fs::path> movedAside(const fs::path& file) {
    std::vector<fs::path> found;
    const std::string prefix = file.filename().string() + ".corrupt-";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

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
        EXPECT_EQ(store.getIntegerForKey("coin"), 20);
    }
    SettingsStore store(m_file.string());
    EXPECT_EQ(store.getIntegerForKey("coin"), 10);
    EXPECT_EQ(store.keys(), std::vector<std::string>{"coin"});
}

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
            for (int i = 0; i < 400; ++i) store.setIntegerForKey("key" + std::to_string(i), i);
            store.commit();
        }
        damaged = readFile(good);
        ASSERT_GT(damaged.size(), 4096u);
        for (size_t i = 1024; i < damaged.size(); i += 7) damaged[i] = static_cast<char>(i * 31);
        fs::remove(good);
    }
    struct Case {
        const char* name;
        std::string bytes;
        const char* sql;  // applied to a fresh database when bytes are empty
    };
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
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        if (c.sql != nullptr) {
            execOnFile(m_file, c.sql);
        } else {
            writeFile(m_file, c.bytes);
        }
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

        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.path.string()), std::string::npos) << lines[0];
        EXPECT_FALSE(store.isPersistent());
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

TEST_F(SettingsStoreTest, AnEmptyPathKeepsNothingOnDisk) {
    {
        SettingsStore store("");
        store.setIntegerForKey("coin", 3);
        store.commit();
        EXPECT_FALSE(store.isPersistent());
        EXPECT_FALSE(store.hasPendingWrites());
    }
    SettingsStore again("");
    EXPECT_EQ(again.getIntegerForKey("coin"), 0);
}

}  // namespace
}  // namespace engine
