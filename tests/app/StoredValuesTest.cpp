/*
 * Plants one odd value in a fresh save, runs the game on it and checks both the output and the
 * stored row. The rows go in through plain SQL, because the cases include a kind that disagrees
 * with the type of the value beside it. RawRow is taken before and after the run, so a value the
 * game rewrote, even only in type, shows as a difference. The last test writes through the store
 * itself and follows two huge amounts through the wallet report into the save, where the stored
 * money is expected to change.
 */
#include "GameRun.h"
#include "TestEngine.h"
#include "game/economy/EconomyRules.h"
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

// A save holding a value out of its key's domain, or of the wrong type, as another version or a hand
// edit may leave it: the real game starts on it, uses the value brought into its domain and leaves
// the stored value as it was.
namespace
{
// One planted row and the output that proves how it was read. The pointers refer to string
// literals, so copies of a case stay valid.
struct StoredCase
{
    // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* m_name;
    const char* m_key;
    int m_kind;             // the store's kinds: 1 integer, 2 real, 3 text
    const char* m_value;    // an SQL literal, so a real or text can sit under the integer kind
    const char* m_expected; // a line of the run's output that shows the value in use
};

// A number outside its range goes to the nearest bound: "explosion" 0 becomes 1 and 1000 becomes
// 48. A wrong type is not converted, so 2.5 gives the fallback 1, not 2. Money text too long for
// 64 bits falls back to 0, while 9223372036854775807 still fits and is cut to 1000000000000000.
// LevelPast32Bits is 2 to the power 40, whose low 32 bits are zero: plain truncation would load
// level 0 and fail the case.
const StoredCase STORED_CASES[] = {
    {"LevelMinusOne", "CurrentLevel", 1, "-1", "level 0 loaded"},
    {"LevelMinusTwo", "CurrentLevel", 1, "-2", "level 0 loaded"},
    {"LevelHuge", "CurrentLevel", 1, "1000000", "level 1000000 loaded"},
    {"LevelPast32Bits", "CurrentLevel", 1, "1099511627776", "level 2147483646 loaded"},
    {"LevelReal", "CurrentLevel", 1, "1e308", "level 0 loaded"},
    {"LevelText", "CurrentLevel", 1, "'abc'", "level 0 loaded"},
    {"LevelStoredAsReal", "CurrentLevel", 2, "3.5", "level 0 loaded"},
    {"CrowdZero", "explosion", 1, "0", "\"explosion\" 0 is outside 1..48; using 1"},
    {"CrowdPastMax", "explosion", 1, "1000", "\"explosion\" 1000 is outside 1..48; using 48"},
    {"CrowdReal", "explosion", 1, "2.5", "\"explosion\" is a real or text where an integer belongs; using 1"},
    {"TimeNegative", "car_upgrade", 1, "-5", "\"car_upgrade\" -5 is outside 1..1000000; using 1"},
    {"TimeHuge", "car_upgrade", 1, "2000000000",
     "\"car_upgrade\" 2000000000 is outside 1..1000000; using 1000000"},
    {"EarningsText", "earnings", 1, "'x'",
     "\"earnings\" is a real or text where an integer belongs; using 1"},
    {"BankNotANumber", "Bank", 3, "'abc'", "\"Bank\" is not a number; using 0"},
    {"BankPast64Bits", "Bank", 3, "'99999999999999999999'", "\"Bank\" is past the 64-bit range; using 0"},
    {"BankAsInteger", "Bank", 1, "500", "\"Bank\" is not decimal text; using 0"},
    {"ShopProgressReal", "Resource_game_bank", 2, "1.5",
     "\"Resource_game_bank\" is not decimal text; using 0"},
    {"TripMoneyPast64Bits", "Resource_current_shoppig", 3, "'-99999999999999999999'",
     "\"Resource_current_shoppig\" is past the 64-bit range; using 0"},
    {"ShopProgressAtThe64BitLimit", "Resource_game_bank", 3, "'9223372036854775807'",
     "\"Resource_game_bank\" 9223372036854775807 is outside -1000000000000000..1000000000000000; using "
     "1000000000000000"},
    {"ShopProgressAtTheNegativeLimit", "Resource_game_bank", 3, "'-9223372036854775808'",
     "\"Resource_game_bank\" -9223372036854775808 is outside -1000000000000000..1000000000000000; using "
     "-1000000000000000"},
    {"LevelCompletedText", "LevelCompleted", 1, "'yes'",
     "\"LevelCompleted\" is a real or text where an integer belongs; using 0"},
    {"MusicSwitchReal", "Audio/MUSIC_ENABLED", 1, "0.5", "\"Audio/MUSIC_ENABLED\" is a real or text"},
};

GameRun RunGame(const std::string& save)
{
    // The leading colons pick the shared helper; without them the look-up would stop at this
    // one-argument function.
    return ::RunGame({"--headless", "--frames", "60", "--fixed-dt", "--save", save});
}

// The stored row as SQLite sees it: kind, type and value as text.
std::string RawRow(const std::string& save, const std::string& key)
{
    sqlite3* db = nullptr;
    std::string row;
    if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        // typeof and quote keep equal-looking values apart: an integer 500 of kind 1 gives "1
        // integer 500 ", the text gives "1 text '500' ".
        sqlite3_prepare_v2(db, "SELECT kind, typeof(value), quote(value) FROM entries WHERE key = ?1", -1,
                           &statement, nullptr);
        sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW)
            for (int column = 0; column < 3; ++column)
                row +=
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, column))) + " ";
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return row;
}

class StoredValues : public ::testing::TestWithParam<StoredCase>
{
};
} // namespace

TEST_P(StoredValues, AreBroughtIntoTheirDomainWhereReadAndLeftAsStored)
{
    const StoredCase c = GetParam();
    TempDir dir;
    const std::string save = (dir.m_path / "save.db").string();
    // The returned store is a temporary, gone at the end of this statement, so the file is closed
    // before SQLite opens it below.
    platform::KeyValueStore::OpenFile(save); // a fresh save with its table
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(save.c_str(), &db), SQLITE_OK);
        // The value is pasted in rather than bound, so SQLite parses it as a literal: -1 arrives
        // as an integer, 1e308 as a real and 'abc' as text. Binding the C string would turn them
        // all into text. REPLACE covers a key that already has a row.
        const std::string sql = "INSERT OR REPLACE INTO entries (key, kind, value) VALUES ('" +
                                std::string(c.m_key) + "', " + std::to_string(c.m_kind) + ", " + c.m_value +
                                ");";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    const std::string before = RawRow(save, c.m_key);
    // RawRow returns an empty string when it finds nothing, and two empty results would compare
    // equal at the end.
    ASSERT_FALSE(before.empty());

    const GameRun r = RunGame(save);
    EXPECT_EQ(r.m_status, 0) << r.m_output;
    // The exit status cannot tell which value was used, so the proof is the text in the output.
    EXPECT_NE(r.m_output.find(c.m_expected), std::string::npos) << r.m_output;
    EXPECT_EQ(RawRow(save, c.m_key), before);
}

INSTANTIATE_TEST_SUITE_P(Saves, StoredValues, ::testing::ValuesIn(STORED_CASES),
                         [](const auto& info) { return std::string(info.param.m_name); });

TEST(StoredMoney, AtThe64BitLimitIsReadAtTheCeilingSoBankingItLosesNothing)
{
    TempDir dir;
    const std::string save = (dir.m_path / "save.db").string();
    {
        auto store = platform::KeyValueStore::OpenFile(save);
        // Both amounts are the largest signed 64-bit number, so their plain sum would overflow.
        // Each has to be cut to the ceiling before the two are added.
        store->SetString("Bank", "9223372036854775807");
        store->SetString("Resource_current_shoppig", "9223372036854775807");
    }
    const std::string report = (dir.m_path / "report.json").string();
    const GameRun r =
        ::RunGame({"--headless", "--frames", "60", "--fixed-dt", "--save", save, "--report", report});
    ASSERT_EQ(r.m_status, 0) << r.m_output;
    // The start screen banks the trip: both amounts at the ceiling add up without saturating.
    const nlohmann::json wallet = ReportWithoutFrameTimes(report)["wallet"];
    // The type of the default decides the type returned: a plain 0 would read the amount as an int
    // and cut it short. A missing entry gives 0 and fails.
    EXPECT_EQ(wallet.value("start", int64_t{0}), 2 * economy::MAX_MONEY) << wallet;
    EXPECT_EQ(wallet.value("end", int64_t{0}), 2 * economy::MAX_MONEY) << wallet;
    EXPECT_TRUE(wallet.value("adds_up", false)) << wallet;
    // Here the save does change: the banked sum replaces the huge number, again as decimal text.
    EXPECT_EQ(platform::KeyValueStore::OpenFile(save)->GetString("Bank"),
              std::to_string(2 * economy::MAX_MONEY));
}
