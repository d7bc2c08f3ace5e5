#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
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
// own committed transaction, so values survive the process being killed right after the call; changes
// that must land together (money moved between keys) are grouped with a Transaction.
// A getter of one type on a key stored with another type returns the default. Use from one thread.
// A write that fails (disk full, file made read-only, folder removed) is kept in memory, so reads see
// it, and retried with every later change; saving failing and working again are each logged once.
class KeyValueStore
{
public:
    // Opens (creating if needed) the store file and its parent folder. A file that is not a readable
    // store is moved aside to "<file>.broken-<YYYYmmdd-HHMMSS>[-N]" (with its side files), the new
    // name is logged and a fresh store is started. Throws std::runtime_error when no store can be
    // opened at the path at all (folder not writable, file locked, ...).
    // Throws NotWritable when the failure is one of writing (a full disk, refused writes).
    static std::unique_ptr<KeyValueStore> OpenFile(const std::filesystem::path& path);
    static std::unique_ptr<KeyValueStore> OpenInMemory();
    // A store in memory holding what the file at path holds, read without writing to it, when it can
    // be read (copied tells); an empty one when it cannot. For a save that cannot be written.
    static std::unique_ptr<KeyValueStore> OpenCopyInMemory(const std::filesystem::path& path, bool& copied);

    struct NotWritable : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    ~KeyValueStore();

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Changes made while one is alive reach the file in one commit when the outermost one ends: all
    // of them or none. Scopes nest. Reads inside see the changes. A commit that fails is rolled back
    // and its changes kept together for the next one; a scope left by an exception drops its changes.
    class Transaction;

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
    // Whether changes are waiting for a write that failed.
    bool HasUnsavedChanges() const { return !m_pending.empty(); }
    // Tries once more to write the changes a failed write kept; true when none is left waiting.
    bool WritePending();

private:
    using Statement = std::unique_ptr<sqlite3_stmt, SqliteDeleter>;

    // A change not yet in the file: a value of a kind, or the key's deletion.
    struct Pending
    {
        int m_kind = 0; // 0: deleted
        int64_t m_int = 0;
        double m_float = 0;
        std::string m_text;
    };

    KeyValueStore(std::unique_ptr<sqlite3, SqliteDeleter> db, std::filesystem::path path);
    void PrepareStatements();
    bool WriteOne(const std::string& key, const Pending& change);
    // Writes every pending change in one commit; on any failure the commit is rolled back and all of
    // them stay pending. Logs saving failing and working again.
    bool Flush();
    // Records the change and, outside a transaction, flushes.
    void Change(const std::string& key, Pending change);
    // A file store whose file has gone from its path is written out again there from the open one.
    bool EnsureFileInPlace();
    const Pending* FindPending(const std::string& key) const;

    // Declared before the statements: they are finalized first, then the connection closes.
    std::unique_ptr<sqlite3, SqliteDeleter> m_db;
    std::filesystem::path m_path;
    Statement m_get;
    Statement m_set;
    Statement m_delete;
    Statement m_deleteAll;
    Statement m_begin;
    Statement m_commit;
    Statement m_rollback;
    mutable std::set<std::string> m_logged;
    std::map<std::string, Pending> m_pending;
    int m_transactionDepth = 0;
    bool m_failing = false;
};

class KeyValueStore::Transaction
{
public:
    explicit Transaction(KeyValueStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    KeyValueStore& m_store;
    // What was pending when the scope began, to go back to when it is left by an exception.
    std::map<std::string, Pending> m_pendingBefore;
    int m_exceptions;
};

} // namespace platform
