#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform
{

// Closes SQLite handles, so a half-opened store still cleans up in member order.
struct SqliteDeleter
{
    void operator()(sqlite3* db) const;
    void operator()(sqlite3_stmt* statement) const;
};

// Integers, floats and strings under string keys, kept in an SQLite file in WAL mode. Each set is its
// own committed transaction, so values survive the process being killed right after the call.
// A getter of one type on a key stored with another type returns the default. Use from one thread.
class KeyValueStore
{
public:
    // Opens (creating if needed) the store file and its parent folder. A file that is not a readable
    // store is moved aside to "<file>.broken-<YYYYmmdd-HHMMSS>[-N]" (with its side files), the new
    // name is logged and a fresh store is started. Throws std::runtime_error when no store can be
    // opened at the path at all (folder not writable, file locked, ...).
    static std::unique_ptr<KeyValueStore> OpenFile(const std::filesystem::path& path);
    static std::unique_ptr<KeyValueStore> OpenInMemory();
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key) const;

    // What an integer read finds: nothing, something that is not an integer (another kind, or a real
    // or text that another writer left under an integer), or an integer of any width. GetInt gives
    // the default for the first two and brings the third into the 32-bit range.
    struct IntegerRead
    {
        enum class Found
        {
            NOTHING,
            NOT_AN_INTEGER,
            INTEGER
        };
        Found m_found = Found::NOTHING;
        int64_t m_value = 0;
    };
    IntegerRead ReadInteger(const std::string& key) const;
    // Logs line the first time only for each key: a bad stored value may be read every frame.
    void LogOnce(const std::string& key, const std::string& line) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // Every set is already durable; this only folds the write-ahead log into the main file.
    void Save();
    const std::filesystem::path& Path() const; // empty for in-memory

private:
    using Statement = std::unique_ptr<sqlite3_stmt, SqliteDeleter>;

    KeyValueStore(std::unique_ptr<sqlite3, SqliteDeleter> db, std::filesystem::path path);

    // Declared before the statements: they are finalized first, then the connection closes.
    std::unique_ptr<sqlite3, SqliteDeleter> m_db;
    std::filesystem::path m_path;
    Statement m_get;
    Statement m_set;
    Statement m_delete;
    Statement m_deleteAll;
    mutable std::set<std::string> m_logged;
};

} // namespace platform
