/*
 * Builds a sound store, damages or extends its bytes, runs the game binary on it as a child
 * process, then inspects the save and its folder. MakeSave supplies the starting bytes, and
 * RunGame reports only an exit status, so the outcome is read from disk: MovedAside finds a file
 * set aside under a ".broken-" name, and StoredBank reads the money from a save kept in place.
 * Each temporary folder holds one save, so a file found beside it comes from that save. The tests'
 * own SQLite connections are closed before the game starts on the file.
 */
#include "TestEngine.h"
#include "platform/store/KeyValueStore.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>
#include <sstream>
#include <sys/wait.h>

// The real game started on damaged and unexpected saves: it always starts, keeps a readable save's
// values, and a save it cannot read survives byte for byte beside the fresh one.
namespace
{
namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Returns the exit status, or -1 when the command did not exit normally. The command goes through
// the shell, hence the single quotes that keep paths with spaces whole.
int RunGame(const fs::path& save)
{
    const std::string command = std::string("'") + AISLEMOB_BINARY +
                                "' --headless --fixed-dt --frames 60 --save '" + save.string() +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A save of the game with money and a level in it, folded into its main file.
std::string MakeSave(const fs::path& path)
{
    {
        // The store is destroyed at the end of this scope, before ReadBytes looks at the main file
        // alone; a value still waiting in a side file would be missing from the bytes.
        auto store = platform::KeyValueStore::OpenFile(path);
        store->SetString("Bank", "1234");
        store->SetInt("CurrentLevel", 2);
        for (int i = 0; i < 40; ++i)
            store->SetString("filler" + std::to_string(i), std::string(200, 'f'));
        store->Save();
    }
    return ReadBytes(path);
}

// Gives an empty string when the file cannot be opened, has no entries table or has no such row.
// The read-only open never creates a missing file, so the check cannot produce the store it looks
// for.
std::string StoredBank(const fs::path& save)
{
    sqlite3* db = nullptr;
    std::string bank;
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = 'Bank'", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            bank = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    // Needed after a failed open too, since SQLite usually hands out a handle even then; closing a
    // null one does nothing.
    sqlite3_close(db);
    return bank;
}

std::vector<fs::path> MovedAside(const fs::path& save)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(save.parent_path()))
    {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 matches only at the start of the name. SQLite's -wal and -shm side
        // files are left out, so one damaged save counts once.
        if (name.rfind(save.filename().string() + ".broken-", 0) == 0 &&
            name.find("-wal") == std::string::npos && name.find("-shm") == std::string::npos)
            found.push_back(entry.path());
    }
    return found;
}
} // namespace

TEST(SaveFuzz, RandomAndDamagedSavesNeverStopTheGameNorLoseTheirBytes)
{
    // The fixed seed makes each run draw the same damage, so a failing trial can be repeated.
    std::mt19937 random(2024);
    auto byte = [&] { return static_cast<char>(random() & 0xff); };
    for (int trial = 0; trial < 12; ++trial)
    {
        TempDir dir;
        const fs::path save = dir.m_path / "save.db";
        std::string bytes = MakeSave(save);
        std::string how;
        switch (trial % 4)
        {
        case 0:
            how = "random bytes";
            // The length runs from 1 to 20000, so this file is never empty.
            bytes.assign(1 + random() % 20000, '\0');
            for (char& b : bytes)
                b = byte();
            break;
        case 1:
            how = "a store header over random bytes";
            // The first 100 bytes are SQLite's database header. Keeping them lets the file pass as
            // a database until its pages are read.
            for (size_t i = 100; i < bytes.size(); ++i)
                bytes[i] = byte();
            break;
        case 2:
            how = "bytes changed in place";
            // Trials 2, 6 and 10 make 3, 7 and 11 writes; fewer bytes may differ, as a draw can
            // repeat an offset or the old value.
            for (int i = 0; i < 1 + trial; ++i)
                bytes[random() % bytes.size()] = byte();
            break;
        default:
            how = "cut short";
            // The remainder is below the old size, so at least the last byte is lost.
            bytes.resize(random() % bytes.size());
            break;
        }
        WriteBytes(save, bytes);
        SCOPED_TRACE(how + ", trial " + std::to_string(trial));
        ASSERT_EQ(RunGame(save), 0);
        const auto aside = MovedAside(save);
        if (aside.empty())
        {
            // Read as a store: what it held is still there (unless the damage hit that very row).
            EXPECT_TRUE(StoredBank(save) == "1234" || trial % 4 == 2) << StoredBank(save);
        }
        else
        {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadBytes(aside[0]), bytes);
        }
        // Either way the game left a store it can open again.
        ASSERT_EQ(RunGame(save), 0);
        // The exit status alone would not show a second move, so the count must stay at 0 or 1 as
        // the first run left it.
        EXPECT_EQ(MovedAside(save).size(), aside.size());
    }
}

TEST(SaveFuzz, ASaveFromANewerVersionKeepsItsValuesAndExtras)
{
    TempDir dir;
    const fs::path save = dir.m_path / "save.db";
    MakeSave(save);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE cloud_sync (id INTEGER PRIMARY KEY, stamp TEXT);"
                           "INSERT INTO cloud_sync VALUES (1, 'later');"
                           "ALTER TABLE entries ADD COLUMN written_by TEXT DEFAULT 'v2';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(RunGame(save), 0);
    EXPECT_TRUE(MovedAside(save).empty());
    EXPECT_EQ(StoredBank(save), "1234");
    ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // The extra table can only be read back if the game kept the file rather than building a new
    // one from the values it knows.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT stamp FROM cloud_sync", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "later");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST(SaveFuzz, ADamagedKeyIndexIsCaughtAtStartAndTheFileMovedAside)
{
    TempDir dir;
    const fs::path save = dir.m_path / "save.db";
    std::string bytes = MakeSave(save);
    // Where the key index lives: its page holds each key beside the row it points at.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // SQLite gives this name to the index it creates itself for a key constraint on the entries
    // table.
    sqlite3_prepare_v2(db,
                       "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                       "WHERE name = 'sqlite_autoindex_entries_1'",
                       -1, &statement, nullptr);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    const size_t page = static_cast<size_t>(sqlite3_column_int(statement, 0));
    const size_t pageSize = static_cast<size_t>(sqlite3_column_int(statement, 1));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // "Bank" becomes "Banj" in the index only: still in order, so the pages look sound, but a look-up
    // of the wallet by its key finds nothing.
    const size_t at = bytes.find("Bank", (page - 1) * pageSize);
    // Pages count from 1: page 3 of 4096 bytes covers offsets 8192 up to 12288. A failed find
    // returns npos, which fails here as well.
    ASSERT_LT(at, page * pageSize);
    bytes[at + 3] = 'j';
    WriteBytes(save, bytes);
    ASSERT_EQ(sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto first = [&](const char* sql)
    {
        // The marker keeps a query without rows apart from one that returns an empty text.
        std::string text = "<none>";
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        if (sqlite3_step(statement) == SQLITE_ROW)
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        return text;
    };
    // quick_check does not compare index entries with table rows, so it passes here. Together with
    // the failed look-up below it proves the damage is of the intended kind before the game sees
    // it.
    EXPECT_EQ(first("PRAGMA quick_check"), "ok");
    EXPECT_EQ(first("SELECT value FROM entries WHERE key = 'Bank'"), "<none>");
    sqlite3_close(db);

    ASSERT_EQ(RunGame(save), 0);
    const auto aside = MovedAside(save);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), bytes);
}
