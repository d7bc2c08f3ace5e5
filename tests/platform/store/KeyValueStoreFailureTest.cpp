/*
 * Runs KeyValueStore against a real SQLite file in a temporary directory and makes its writes
 * fail, either through the process's file size limit or by deleting the folder under an open
 * store. The tests compare three views: what the live store answers, what a reopened store or a
 * second connection finds in the file, and what was logged. The size limit belongs to the whole
 * process, so a test that lowers it has to raise it again before it ends.
 */
#include "PlatformTestEngine.h"
#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>
#include <sys/resource.h>

// Writes that fail part-way through a run: the store keeps the changes, logs once, retries with the
// next change and never loses what was already in the file.
namespace
{
using platform::KeyValueStore;
namespace fs = std::filesystem;

struct StoreFailure : ::testing::Test
{
    TempDir m_dir;
    // Members initialise in declaration order, so both paths must stay below m_dir.
    fs::path m_save = m_dir.m_path / "saves" / "save.db";
    fs::path m_log = m_dir.m_path / "log.txt";

    void SetUp() override
    {
        platform::Log::SetQuiet(true);
        ASSERT_TRUE(platform::Log::OpenFile(m_log));
    }
    void TearDown() override { platform::Log::CloseFile(); }

    static std::string ReadText(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Rereads the log from its start on every call, so counts add up over the test and an expected
    // 1 also means that later failures logged nothing more.
    int LogCount(const std::string& piece)
    {
        std::ifstream in(m_log);
        std::stringstream text;
        text << in.rdbuf();
        int count = 0;
        const std::string all = text.str();
        for (size_t at = all.find(piece); at != std::string::npos; at = all.find(piece, at + 1))
            ++count;
        return count;
    }
};

// Files the process writes may grow no further than they are now (a full disk).
void LimitFileSize(rlim_t bytes)
{
    // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
    // store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops; a lowered hard limit could not be raised again without
    // privileges. The limit is an absolute size for each file, not an allowance on top of its
    // present size.
    rlimit limit{bytes, RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}
} // namespace

TEST_F(StoreFailure, AFullDiskKeepsChangesLogsOnceAndWritesThemWhenSpaceReturns)
{
    {
        auto store = KeyValueStore::OpenFile(m_save);
        store->SetInt("committed", 7);
        store->SetString("bank", "100");
        store->Save();
        const std::string big(256 * 1024, 'x');
        LimitFileSize(64 * 1024);
        store->SetString("bank", "250");
        // At 262144 bytes against a limit of 65536 this value cannot fit, so the changes after it
        // meet a store that is already failing.
        store->SetString("big", big);
        store->SetInt("level", 3);
        store->DeleteKey("committed");
        EXPECT_TRUE(store->HasUnsavedChanges());
        // The running game sees its own changes.
        EXPECT_EQ(store->GetString("bank"), "250");
        EXPECT_EQ(store->GetInt("level"), 3);
        EXPECT_FALSE(store->HasKey("committed"));
        EXPECT_EQ(LogCount("saving failed"), 1);

        LimitFileSize(RLIM_INFINITY);
        // Lifting the limit writes nothing by itself; this change triggers the retry, and the
        // backlog must go out with it, without a call to Save.
        store->SetInt("level", 4);
        EXPECT_FALSE(store->HasUnsavedChanges());
        EXPECT_EQ(LogCount("saving works again"), 1);
    }
    auto reopened = KeyValueStore::OpenFile(m_save);
    EXPECT_EQ(reopened->GetString("bank"), "250");
    EXPECT_EQ(reopened->GetString("big").size(), 256u * 1024);
    EXPECT_EQ(reopened->GetInt("level"), 4);
    EXPECT_FALSE(reopened->HasKey("committed"));
}

TEST_F(StoreFailure, AFullDiskAtExitLosesNothingAlreadyCommitted)
{
    {
        auto store = KeyValueStore::OpenFile(m_save);
        store->SetString("bank", "100");
        // At zero no file can grow, the log included, so this test counts no log lines.
        LimitFileSize(0);
        store->SetString("bank", std::string(128 * 1024, '9'));
        EXPECT_TRUE(store->HasUnsavedChanges());
        LimitFileSize(RLIM_INFINITY);
    }
    // The limit was lifted before the store closed, yet 100 is expected: closing must not write
    // the pending value.
    EXPECT_EQ(KeyValueStore::OpenFile(m_save)->GetString("bank"), "100");
}

TEST_F(StoreFailure, ARemovedFolderIsWrittenOutAgainWithEverythingCommitted)
{
    {
        auto store = KeyValueStore::OpenFile(m_save);
        store->SetString("bank", "100");
        store->SetInt("level", 2);
        // On POSIX an open file outlives its name, so writes could go on succeeding in a file
        // nobody can reopen. The bank value is not set again, so finding it later shows that the
        // whole content was rewritten, not just the new change.
        fs::remove_all(m_save.parent_path());
        store->SetInt("level", 3);
        EXPECT_FALSE(store->HasUnsavedChanges());
        store->SetInt("upgrade", 5);
    }
    auto reopened = KeyValueStore::OpenFile(m_save);
    EXPECT_EQ(reopened->GetString("bank"), "100");
    EXPECT_EQ(reopened->GetInt("level"), 3);
    EXPECT_EQ(reopened->GetInt("upgrade"), 5);
}

namespace
{
// The text under key as another connection sees the file: only what was committed.
std::string Committed(const fs::path& save, const std::string& key)
{
    sqlite3* db = nullptr;
    std::string value = "<absent>";
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        // If this fails, the statement stays null, the step yields no row and the result is
        // "<absent>", the same as for a missing key or file.
        sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return value;
}
} // namespace

TEST_F(StoreFailure, ATransactionReachesTheFileWholeOrNotAtAll)
{
    auto store = KeyValueStore::OpenFile(m_save);
    store->SetString("bank", "100");
    store->SetString("trip", "50");
    {
        KeyValueStore::Transaction outer(*store);
        store->SetString("trip", "0");
        {
            // The end of a nested scope commits nothing: the file still holds 100 for bank until
            // the outer scope closes.
            KeyValueStore::Transaction inner(*store);
            store->SetString("bank", "150");
        }
        // The game reads its own changes; the file has none of them until the outer scope ends.
        EXPECT_EQ(store->GetString("bank"), "150");
        EXPECT_EQ(Committed(m_save, "bank"), "100");
        EXPECT_EQ(Committed(m_save, "trip"), "50");
    }
    EXPECT_EQ(Committed(m_save, "bank"), "150");
    EXPECT_EQ(Committed(m_save, "trip"), "0");

    // A commit that fails part-way leaves the file as it was and keeps the changes together.
    LimitFileSize(64 * 1024);
    {
        KeyValueStore::Transaction transaction(*store);
        // Small enough to fit under the limit alone, so bank staying at 150 in the file shows that
        // the group was not split.
        store->SetString("bank", "90");
        store->SetString("big", std::string(256 * 1024, 'x'));
    }
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_FALSE(store->WritePending());
    EXPECT_EQ(Committed(m_save, "bank"), "150");
    LimitFileSize(RLIM_INFINITY);
    // Retries without a new change; the result tells whether the write succeeded.
    EXPECT_TRUE(store->WritePending());
    EXPECT_EQ(Committed(m_save, "bank"), "90");
    EXPECT_EQ(Committed(m_save, "big").size(), 256u * 1024);

    // A scope left by an exception drops its changes.
    try
    {
        // Declared inside the try block, so unwinding destroys it before the handler runs, and the
        // checks below see the rolled-back state.
        KeyValueStore::Transaction transaction(*store);
        store->SetString("bank", "0");
        throw std::runtime_error("interrupted");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(store->GetString("bank"), "90");
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(Committed(m_save, "bank"), "90");
}

TEST_F(StoreFailure, ACopyInMemoryHoldsTheFilesValuesAndNeverWritesTheFile)
{
    auto store = KeyValueStore::OpenFile(m_save);
    store->SetString("bank", "100");
    store->Save();
    // The latest commit is still in the write-ahead log only.
    store->SetInt("level", 3);
    // Reads the main database file only, not the log beside it. Copying just these bytes would
    // miss level 3, so the copy has to take in the write-ahead log too.
    const std::string bytes = ReadText(m_save);
    bool copied = false;
    auto copy = KeyValueStore::OpenCopyInMemory(m_save, copied);
    EXPECT_TRUE(copied);
    EXPECT_TRUE(copy->Path().empty());
    EXPECT_EQ(copy->GetString("bank"), "100");
    EXPECT_EQ(copy->GetInt("level"), 3);
    copy->SetString("bank", "0");
    EXPECT_EQ(store->GetString("bank"), "100");
    EXPECT_EQ(ReadText(m_save), bytes);

    // The flag is still true from the first call, so this also checks that a missing file resets
    // it. The caller gets a usable empty store, not null.
    auto empty = KeyValueStore::OpenCopyInMemory(m_dir.m_path / "absent.db", copied);
    EXPECT_FALSE(copied);
    EXPECT_FALSE(empty->HasKey("bank"));
    EXPECT_FALSE(fs::exists(m_dir.m_path / "absent.db"));
}
