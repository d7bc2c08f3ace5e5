/*
 * Checks the store from outside: values go in through the typed setters, come back through each
 * getter, and files are inspected as raw bytes or through SQLite itself. In-memory stores serve
 * the tests of plain key behaviour, while the file tests close and reopen a store, kill its
 * process, or hand it a file it cannot use. Such a file must be moved aside unchanged under a
 * dated name while an empty store takes its place. The fixture gives each test its own folder and
 * silences the log, which is state shared by the whole process.
 */
#include "platform/store/KeyValueStore.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>

namespace
{

namespace fs = std::filesystem;
using platform::KeyValueStore;
using Value = std::variant<int, float, std::string>;

// These defaults equal none of the sample values, so a getter that returns one has found no value
// of its type.
constexpr int INT_SENTINEL = -777;
constexpr float FLOAT_SENTINEL = 6.25f;
const std::string STRING_SENTINEL = "<default>";

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The type held by the variant picks the setter, so a test can keep mixed values in one list. The
// last branch can rely on a string, since int and float are ruled out by then.
void Set(KeyValueStore& store, const std::string& key, const Value& value)
{
    if (const int* number = std::get_if<int>(&value))
    {
        store.SetInt(key, *number);
    }
    else if (const float* real = std::get_if<float>(&value))
    {
        store.SetFloat(key, *real);
    }
    else
    {
        store.SetString(key, std::get<std::string>(value));
    }
}

// Comparing bits tells -0.0f from 0.0f, which == calls equal. NaN is never equal to itself, so two
// NaNs of whatever bit pattern are accepted as the same.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0 || (std::isnan(a) && std::isnan(b));
}

// The key reads back through its own getter, and every other getter gives its default.
void ExpectHolds(const KeyValueStore& store, const std::string& key, const Value& value)
{
    SCOPED_TRACE("key \"" + key + "\"");
    EXPECT_TRUE(store.HasKey(key));
    int asInt = store.GetInt(key, INT_SENTINEL);
    float asFloat = store.GetFloat(key, FLOAT_SENTINEL);
    std::string asString = store.GetString(key, STRING_SENTINEL);
    if (const int* number = std::get_if<int>(&value))
    {
        EXPECT_EQ(asInt, *number);
    }
    else
    {
        EXPECT_EQ(asInt, INT_SENTINEL);
    }
    if (const float* real = std::get_if<float>(&value))
    {
        EXPECT_TRUE(SameBits(asFloat, *real)) << asFloat << " != " << *real;
    }
    else
    {
        EXPECT_EQ(asFloat, FLOAT_SENTINEL);
    }
    if (const std::string* text = std::get_if<std::string>(&value))
    {
        EXPECT_EQ(asString, *text);
    }
    else
    {
        EXPECT_EQ(asString, STRING_SENTINEL);
    }
}

const std::vector<Value>& SampleValues()
{
    using Limits = std::numeric_limits<float>;
    // The list pairs values that a careless conversion would mix up: 0 with 0.0f and -0.0f, and
    // numbers with texts such as "12" and "3.5". The limits, infinities and NaN would suffer from
    // a detour through decimal text, and the long string is far larger than a usual database page.
    // Tests build key names from the positions, so "key2" holds 42.
    static const std::vector<Value> values = {
        0,
        -1,
        42,
        std::numeric_limits<int>::max(),
        std::numeric_limits<int>::min(),
        0.0f,
        -0.0f,
        7.0f,
        0.1f,
        -3.5e-20f,
        Limits::denorm_min(),
        Limits::max(),
        Limits::lowest(),
        Limits::infinity(),
        -Limits::infinity(),
        Limits::quiet_NaN(),
        std::string(),
        std::string("hello"),
        std::string("12"),
        std::string("3.5"),
        std::string("Grüße, 世界 🛒"),
        std::string(100000, 'x'),
    };
    return values;
}

// Gives local time as eight digits, a dash and six digits, the same form that the pattern in
// BrokenFiles expects. That is 15 characters, well within the buffer.
std::string TimeStamp(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

std::vector<fs::path> BrokenFiles(const fs::path& folder, const std::string& name)
{
    // The dot in the name is escaped so that it matches only a dot. The whole file name has to
    // match, so a moved log ending in "-wal" is not counted as a second broken file, while a
    // counter such as "-2" is accepted.
    const std::regex pattern(std::regex_replace(name, std::regex("\\."), "\\.") +
                             "\\.broken-\\d{8}-\\d{6}(-\\d+)?");
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        if (std::regex_match(entry.path().filename().string(), pattern))
        {
            found.push_back(entry.path());
        }
    }
    return found;
}

// Writes an SQLite file of another program; keepWal leaves its rows in an unfolded write-ahead log.
void MakeForeignDatabase(const fs::path& path, const char* sql, bool keepWal)
{
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // nothing.
    fs::create_directories(path.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    if (keepWal)
    {
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing the last connection normally folds the log into the main file and deletes it.
        // This switch leaves the "-wal" file on disk with the rows in it.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

std::string QueryText(const fs::path& path, const char* sql)
{
    sqlite3* db = nullptr;
    // Without the create flag a wrong path fails instead of leaving a new empty database behind.
    // The prepare then fails too, and the caller gets "<no row>".
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* statement = nullptr;
    std::string result = "<no row>";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
    {
        // The text belongs to the statement and is gone after the finalize, so it is copied into
        // the result first.
        result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    // The statement goes first, because SQLite refuses to close a connection that still has one
    // open.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

class KeyValueStoreTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep test processes that run side by side out of each
        // other's folders.
        m_folder =
            fs::temp_directory_path() / ("aislemob-store-" + std::to_string(getpid()) + "-" + info->name());
        // An earlier run that crashed may have left a folder of the same name, as process ids are
        // reused.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        // The save folder does not exist yet: opening must create it.
        m_file = m_folder / "save" / "store.db";
        // Lines are checked through a log file; keep the test output clean.
        platform::Log::SetQuiet(true);
    }

    void TearDown() override
    {
        // The log file may lie inside the test folder, so it is closed before the folder is
        // removed.
        platform::Log::CloseFile();
        platform::Log::SetQuiet(false);
        fs::remove_all(m_folder);
    }

    fs::path m_folder;
    fs::path m_file;
};

TEST_F(KeyValueStoreTest, EachTypeRoundTripsAndOtherGettersGiveTheirDefault)
{
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    EXPECT_TRUE(store->Path().empty());
    const std::vector<Value>& values = SampleValues();
    for (size_t i = 0; i < values.size(); ++i)
    {
        Set(*store, "key" + std::to_string(i), values[i]);
    }
    // Reading starts only after the last write, so a write that damaged the value of another key
    // would show up here.
    for (size_t i = 0; i < values.size(); ++i)
    {
        ExpectHolds(*store, "key" + std::to_string(i), values[i]);
    }
    EXPECT_FALSE(KeyValueStore::OpenInMemory()->HasKey("key0")) << "in-memory stores must be separate";
}

TEST_F(KeyValueStoreTest, MissingKeysGiveDefaults)
{
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing"), 0.0f);
    EXPECT_EQ(store->GetString("missing"), "");
    EXPECT_EQ(store->GetInt("missing", 9), 9);
    EXPECT_EQ(store->GetFloat("missing", -2.5f), -2.5f);
    EXPECT_EQ(store->GetString("missing", "fallback"), "fallback");
}

TEST_F(KeyValueStoreTest, SettingAKeyAgainReplacesValueAndType)
{
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    const std::vector<Value> first = {5, 2.5f, std::string("first")};
    const std::vector<Value> second = {-8, 9.75f, std::string("second")};
    for (size_t a = 0; a < first.size(); ++a)
    {
        // The loops cover all nine pairs of old and new type. Key "k01", for example, starts as
        // the int 5 and becomes the float 9.75, after which GetInt must give its default again.
        for (size_t b = 0; b < second.size(); ++b)
        {
            std::string key = "k" + std::to_string(a) + std::to_string(b);
            Set(*store, key, first[a]);
            Set(*store, key, second[b]);
            ExpectHolds(*store, key, second[b]);
        }
    }
}

TEST_F(KeyValueStoreTest, DeleteKeyRemovesOnlyThatKeyAndDeleteAllRemovesEverything)
{
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "three");

    store->DeleteKey("b");
    // Deleting a key that does not exist must be harmless.
    store->DeleteKey("never set");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetFloat("b", FLOAT_SENTINEL), FLOAT_SENTINEL);
    ExpectHolds(*store, "a", Value(1));
    ExpectHolds(*store, "c", Value(std::string("three")));

    store->DeleteAll();
    for (const char* key : {"a", "b", "c"})
    {
        EXPECT_FALSE(store->HasKey(key)) << key;
    }
    // The store has to stay usable after being emptied, so one more value is written and read.
    store->SetInt("after", 4);
    ExpectHolds(*store, "after", Value(4));
}

TEST_F(KeyValueStoreTest, QuotesAndSqlTextRoundTripAsKeysAndValues)
{
    // "Key", "key" and "key " must stay three separate keys, so a lookup may neither ignore case
    // nor trim spaces. "a%" and "a_" would act as wildcards in a LIKE pattern.
    const std::vector<std::string> texts = {
        "it's",         "\"double\"",
        "''",           "'); DROP TABLE entries; --",
        "x' OR '1'='1", "?1 :name @at $dollar %s",
        "a%",           "a_",
        "back\\slash",  "line\nbreak\ttab\r",
        "Key",          "key",
        "key ",         "ключ ✓ 🎮",
    };
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenInMemory();
    for (const std::string& text : texts)
    {
        store->SetString(text, "value of " + text);
        // Each text is tried in both roles, as a key above and as a value here. The prefix keeps
        // the two sets of keys apart.
        store->SetString("value:" + text, text);
    }
    // A key built into SQL or matched with LIKE would reach other rows.
    store->DeleteKey("x' OR '1'='1' --");
    store->DeleteKey("%");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_FALSE(store->HasKey("%"));
    for (const std::string& text : texts)
    {
        ExpectHolds(*store, text, Value("value of " + text));
        ExpectHolds(*store, "value:" + text, Value(text));
    }
}

TEST_F(KeyValueStoreTest, FileValuesSurviveReopen)
{
    const std::vector<Value>& values = SampleValues();
    {
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(m_file);
        EXPECT_EQ(store->Path(), m_file);
        for (size_t i = 0; i < values.size(); ++i)
        {
            Set(*store, "key" + std::to_string(i), values[i]);
        }
        store->SetString("replaced", "old");
        // Changes the type as well as the value, so the reopened file must hold an int and no
        // trace of the string.
        store->SetInt("replaced", 3);
        store->SetInt("deleted", 1);
        store->DeleteKey("deleted");
    }
    // WAL mode is recorded in the database file, so a separate connection can still see it after
    // the store has closed.
    EXPECT_EQ(QueryText(m_file, "PRAGMA journal_mode"), "wal");

    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(m_file);
    for (size_t i = 0; i < values.size(); ++i)
    {
        ExpectHolds(*store, "key" + std::to_string(i), values[i]);
    }
    ExpectHolds(*store, "replaced", Value(3));
    EXPECT_FALSE(store->HasKey("deleted"));
    // Reopening a healthy file must not treat it as unreadable and move it aside.
    EXPECT_TRUE(BrokenFiles(m_file.parent_path(), "store.db").empty());

    store->DeleteAll();
    // The store is closed here, so the next open shows what DeleteAll left in the file and not
    // what this object remembers.
    store.reset();
    EXPECT_FALSE(KeyValueStore::OpenFile(m_file)->HasKey("key0"));
}

TEST_F(KeyValueStoreTest, ValueSetJustBeforeSigkillIsKept)
{
    pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0)
    {
        try
        {
            std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(m_file);
            store->SetInt("coins", 1);
            store->SetInt("coins", 250);
            store->SetFloat("volume", 0.75f);
            store->SetString("name", "Zoë");
            // SIGKILL cannot be caught, so no destructor and no exit handler runs. What the parent
            // reads later must have reached the file during the setters themselves.
            raise(SIGKILL);
        }
        catch (...)
        {
        }
        // Reached only if something above threw. Leaving with _exit keeps the child from returning
        // into the test runner and running the remaining tests a second time; the parent sees a
        // normal exit and fails its status check.
        _exit(2);
    }
    int status = 0;
    // Waiting for the child also makes sure it has let go of the file before the parent opens it.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(m_file);
    ExpectHolds(*store, "coins", Value(250));
    ExpectHolds(*store, "volume", Value(0.75f));
    ExpectHolds(*store, "name", Value(std::string("Zoë")));
}

TEST_F(KeyValueStoreTest, SaveFoldsTheLogIntoTheMainFile)
{
    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(m_file);
    store->SetInt("coins", 12);
    store->Save();
    // A second call with nothing new to fold must do no harm.
    store->Save();
    // Only the main file is copied: without the checkpoint the value would still sit in the log.
    fs::path copy = m_folder / "copy" / "store.db";
    WriteBytes(copy, ReadBytes(m_file));
    ExpectHolds(*KeyValueStore::OpenFile(copy), "coins", Value(12));
    ExpectHolds(*store, "coins", Value(12));

    std::unique_ptr<KeyValueStore> memory = KeyValueStore::OpenInMemory();
    memory->SetString("s", "kept");
    // There is no file behind this store, so Save only has to leave the value alone.
    memory->Save();
    ExpectHolds(*memory, "s", Value(std::string("kept")));
}

struct UnreadableCase
{
    const char* name;
    // A plain function pointer is enough, since the lambdas in the table capture nothing. Each one
    // must leave a file at the given path.
    void (*make)(const fs::path& path);
};

// Writes a real store with rows over many pages, then damages its bytes.
void MakeDamagedStore(const fs::path& path, void (*damage)(std::string& bytes))
{
    {
        // The inner scope closes the store before the bytes are read, so the rows are in the main
        // file and no longer in its log.
        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        for (int i = 0; i < 300; ++i)
        {
            store->SetString("k" + std::to_string(i), std::string(100, 'v'));
        }
    }
    std::string bytes = ReadBytes(path);
    // The values alone come to 300 * 100 = 30,000 bytes, and keys and page overhead must lift the
    // file above 32,768. The damage done afterwards then lands inside the file, as with the zeroed
    // bytes 8,192 to 12,287.
    ASSERT_GT(bytes.size(), 8 * 4096u);
    damage(bytes);
    WriteBytes(path, bytes);
}

const UnreadableCase UNREADABLE_CASES[] = {
    {"garbage",
     [](const fs::path& path)
     {
         std::string bytes;
         for (int i = 0; i < 3000; ++i)
         {
             // As 37 is odd, the sequence passes through all 256 byte values before it repeats,
             // zero included.
             bytes += static_cast<char>(i * 37 % 256);
         }
         // The words at the front take the place of the header that an SQLite file starts with.
         WriteBytes(path, "not a store " + bytes);
     }},
    {"foreign schema",
     [](const fs::path& path)
     {
         MakeForeignDatabase(path,
                             "CREATE TABLE players (name TEXT, score INTEGER);"
                             "INSERT INTO players VALUES ('ann', 3);",
                             false);
     }},
    {"our mark but other columns",
     [](const fs::path& path)
     {
         // The application id is set here but the kind column is absent, so the id alone must not
         // be enough to accept a file.
         MakeForeignDatabase(path,
                             "PRAGMA application_id=1097420130;"
                             "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value);"
                             "INSERT INTO entries VALUES ('k0', 1);",
                             false);
     }},
    {"another program's identical table",
     [](const fs::path& path)
     {
         // The reverse of the case before: the columns include kind, but no application id is set,
         // so a matching table is not enough either.
         MakeForeignDatabase(
             path,
             "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
             "INSERT INTO entries VALUES ('k0', 1, 1);",
             false);
     }},
    // SQLite reports a zeroed page through the integrity check, a cut file as an error.
    {"zeroed page",
     [](const fs::path& path) {
         MakeDamagedStore(path,
                          [](std::string& bytes) { std::fill_n(bytes.begin() + 2 * 4096, 4096, '\0'); });
     }},
    {"truncated", [](const fs::path& path)
     { MakeDamagedStore(path, [](std::string& bytes) { bytes.resize(bytes.size() / 2); }); }},
};

TEST_F(KeyValueStoreTest, UnreadableFileIsMovedAsideIntactAndAFreshStoreStarts)
{
    int index = 0;
    for (const UnreadableCase& unreadable : UNREADABLE_CASES)
    {
        SCOPED_TRACE(unreadable.name);
        // Each case gets its own folder, so the count of broken files starts from zero and the log
        // holds the lines of one case.
        fs::path folder = m_folder / std::to_string(index++);
        fs::path path = folder / "store.db";
        unreadable.make(path);
        // The bytes are taken before the store touches the file, for the comparison with the moved
        // copy.
        const std::string original = ReadBytes(path);
        ASSERT_FALSE(original.empty());
        ASSERT_TRUE(platform::Log::OpenFile(folder / "log.txt"));

        std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(path);
        std::vector<fs::path> broken = BrokenFiles(folder, "store.db");
        ASSERT_EQ(broken.size(), 1u);
        EXPECT_EQ(ReadBytes(broken[0]), original);
        // The log must name the new path, so that a user can find the old file.
        EXPECT_NE(ReadBytes(folder / "log.txt").find(broken[0].string()), std::string::npos);
        // Several of the cases contain a row "k0", so its absence shows that the fresh store took
        // over nothing.
        EXPECT_FALSE(store->HasKey("k0"));
        store->SetInt("fresh", 7);
        // The assignment below opens the new store before it releases the old one, so without this
        // reset both would have the file open together.
        store.reset();

        store = KeyValueStore::OpenFile(path);
        ExpectHolds(*store, "fresh", Value(7));
        EXPECT_EQ(BrokenFiles(folder, "store.db").size(), 1u) << "the fresh store must be readable";
    }
}

TEST_F(KeyValueStoreTest, ForeignDatabaseMovesAsideWithItsWriteAheadLog)
{
    MakeForeignDatabase(m_file,
                        "CREATE TABLE players (name TEXT, score INTEGER);"
                        "INSERT INTO players VALUES ('ann', 3);",
                        true);
    // SQLite finds a log by adding "-wal" to the full path of its database, so the moved log has
    // to be named after the moved file.
    const fs::path wal = m_file.string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    const std::string originalMain = ReadBytes(m_file);
    const std::string originalWal = ReadBytes(wal);

    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(m_file);
    std::vector<fs::path> broken = BrokenFiles(m_file.parent_path(), "store.db");
    ASSERT_EQ(broken.size(), 1u);
    // Bytes are compared before QueryText opens the file, because closing that connection may fold
    // the log into it and delete the log.
    EXPECT_EQ(ReadBytes(broken[0]), originalMain);
    EXPECT_EQ(ReadBytes(broken[0].string() + "-wal"), originalWal);
    // The row lives only in the log; it is readable at the new name only if the log came along.
    EXPECT_EQ(QueryText(broken[0], "SELECT score FROM players WHERE name = 'ann'"), "3");
    store->SetString("fresh", "yes");
    ExpectHolds(*store, "fresh", Value(std::string("yes")));
}

TEST_F(KeyValueStoreTest, TakenBrokenNamesGetACounterAndAreNeverOverwritten)
{
    WriteBytes(m_file, "not a store at all");
    // Occupy the plain names of the seconds around the open, so the counter must be used.
    std::time_t now = std::time(nullptr);
    // The names cover seven seconds, from one before now to five after, so a slow open still meets
    // a taken name.
    std::set<fs::path> squatters;
    for (std::time_t when = now - 1; when <= now + 5; ++when)
    {
        fs::path squatter = m_file.string() + ".broken-" + TimeStamp(when);
        WriteBytes(squatter, "squatter " + squatter.string());
        squatters.insert(squatter);
    }

    std::unique_ptr<KeyValueStore> store = KeyValueStore::OpenFile(m_file);
    std::vector<fs::path> moved;
    for (const fs::path& path : BrokenFiles(m_file.parent_path(), "store.db"))
    {
        // The occupied names fit the same pattern, so they are left out to find the one file that
        // the store moved.
        if (squatters.count(path) == 0)
        {
            moved.push_back(path);
        }
    }
    ASSERT_EQ(moved.size(), 1u);
    // The first counter in use is 2, the plain name counting as the first.
    EXPECT_TRUE(std::regex_search(moved[0].string(), std::regex("-2$"))) << moved[0];
    EXPECT_EQ(ReadBytes(moved[0]), "not a store at all");
    for (const fs::path& squatter : squatters)
    {
        // Each squatter holds its own path as content, so an overwritten or swapped file would be
        // noticed.
        EXPECT_EQ(ReadBytes(squatter), "squatter " + squatter.string());
    }
}

TEST_F(KeyValueStoreTest, OpeningThrowsWhenNoStoreCanBeCreated)
{
    fs::path blocker = m_folder / "blocker";
    // A regular file stands where the parent folder should be, so the folder cannot be created.
    WriteBytes(blocker, "a file where the folder should be");
    fs::path path = blocker / "store.db";
    try
    {
        KeyValueStore::OpenFile(path);
        ADD_FAILURE() << "expected an exception";
    }
    catch (const std::runtime_error& error)
    {
        // The message has to contain the path of the store, so that the failure can be traced to a
        // file.
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos) << error.what();
    }
    // The blocking file must not be moved aside like an unreadable store.
    EXPECT_EQ(ReadBytes(blocker), "a file where the folder should be");
}

} // namespace
