/*
 * Checks how 64-bit integers and booleans are laid over a store of strings and ints: a long is
 * kept as decimal text, a bool as the int 1 or 0. A getter returns the caller's default for a
 * missing key, while text that is not a whole decimal number in range reads as 0. Parsing is
 * tested on in-memory stores, the lasting form on a file that is closed and reopened.
 */
#include "game/economy/KeyValueStoreExtension.h"
#include "TestEngine.h"
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace
{

using platform::KeyValueStore;
using ZendriGameplay::KeyValueStoreExtension;

constexpr int64_t MAX_LONG = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN_LONG = std::numeric_limits<int64_t>::min();

TEST(KeyValueStoreExtension, GetLongParsesDecimalTextAndReadsAnythingElseAsZero)
{
    struct Case
    {
        const char* m_stored;
        int64_t m_expected;
    };
    // A sign, leading zeros and surrounding white space are accepted, but the whole text must be a
    // number: "12abc" gives 0, not 12. One past either end of the range also gives 0 instead of
    // stopping at the end.
    const Case cases[] = {
        {"0", 0},
        {"-42", -42},
        {"+7", 7},
        {"007", 7},
        {" \t12\r\n ", 12},
        {"9223372036854775807", MAX_LONG},
        {"-9223372036854775808", MIN_LONG},
        {"abc", 0},
        {"12abc", 0},
        {"1 2", 0},
        {"1,000", 0},
        {"1.5", 0},
        {"0x10", 0},
        {"9223372036854775808", 0},
        {"-9223372036854775809", 0},
        {"+-3", 0},
        {"--3", 0},
        {"- 3", 0},
        {"+", 0},
        {"   ", 0},
    };
    auto store = KeyValueStore::OpenInMemory();
    for (const Case& c : cases)
    {
        store->SetString("k", c.m_stored);
        // The default of 5 is none of the expected values, so a wrong fall back to it cannot pass
        // unnoticed.
        EXPECT_EQ(KeyValueStoreExtension::GetLong(*store, "k", 5), c.m_expected) << '"' << c.m_stored << '"';
    }

    store->SetString("k", "");
    EXPECT_EQ(KeyValueStoreExtension::GetLong(*store, "k", 5), 5);
    store->DeleteKey("k");
    EXPECT_EQ(KeyValueStoreExtension::GetLong(*store, "k", 5), 5);
}

TEST(KeyValueStoreExtension, GetBoolIsTrueOnlyForAStoredOne)
{
    auto store = KeyValueStore::OpenInMemory();
    EXPECT_TRUE(KeyValueStoreExtension::GetBool(*store, "flag", true));
    EXPECT_FALSE(KeyValueStoreExtension::GetBool(*store, "flag", false));

    struct Case
    {
        int m_stored;
        bool m_expected;
    };
    // 2 and -1 read as false although they are not zero. The default is true, so a false result
    // must come from the stored value.
    for (Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}})
    {
        store->SetInt("flag", c.m_stored);
        EXPECT_EQ(KeyValueStoreExtension::GetBool(*store, "flag", true), c.m_expected) << c.m_stored;
    }
}

// Saves written by earlier versions hold exactly these encodings, so they must not drift.
TEST(KeyValueStoreExtension, EncodingsSurviveReopeningTheSaveFile)
{
    TempDir dir;
    const auto path = dir.m_path / "save.db";
    {
        // The inner block drops the first store before the file is opened again, so the checks
        // read what reached the disk.
        auto store = KeyValueStore::OpenFile(path);
        KeyValueStoreExtension::SetLong(*store, "wallet", 5'000'000'000);
        KeyValueStoreExtension::SetLong(*store, "lowest", MIN_LONG);
        KeyValueStoreExtension::SetBool(*store, "on", true);
        KeyValueStoreExtension::SetBool(*store, "off", false);
    }
    auto store = KeyValueStore::OpenFile(path);
    EXPECT_EQ(store->GetString("wallet"), "5000000000");
    EXPECT_EQ(store->GetString("lowest"), "-9223372036854775808");
    // The default of -7 cannot be mistaken for a stored 1 or 0.
    EXPECT_EQ(store->GetInt("on", -7), 1);
    EXPECT_EQ(store->GetInt("off", -7), 0);
    EXPECT_EQ(KeyValueStoreExtension::GetLong(*store, "wallet", 0), 5'000'000'000);
    EXPECT_EQ(KeyValueStoreExtension::GetLong(*store, "lowest", 0), MIN_LONG);
    EXPECT_TRUE(KeyValueStoreExtension::GetBool(*store, "on", false));
    EXPECT_FALSE(KeyValueStoreExtension::GetBool(*store, "off", true));
}

} // namespace
