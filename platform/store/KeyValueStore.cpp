/*
 * Keeps typed values by string key in one SQLite table. Setters and DeleteKey() record a change in
 * m_pending, and Flush() writes what is pending in one SQLite transaction, at once or when the
 * outermost Transaction object ends. Getters look in m_pending first and then in the table, so a
 * change is visible before it is written. When Flush() returns false the changes are still pending
 * and go out with the next flush. Opening a file checks it before preparing it, and a broken one
 * is moved aside for a fresh store. The cached statements are shared, so each use has to reset
 * them.
 */
#include "platform/store/KeyValueStore.h"

#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace platform
{

namespace
{

namespace fs = std::filesystem;

using Database = std::unique_ptr<sqlite3, SqliteDeleter>;
using Rows = std::vector<std::vector<std::string>>;

// Stored in the kind column of every save, so the numbers must keep their meaning. 0 is not free:
// in a Pending it marks a deletion.
constexpr int KIND_INT = 1;
constexpr int KIND_FLOAT = 2;
constexpr int KIND_STRING = 3;
// Marks files as ours, so another program's table of the same shape is not taken for a store.
constexpr int APPLICATION_ID = 0x41694d62;
// Another instance of the game may hold the write lock for a moment; wait rather than fail.
constexpr int BUSY_TIMEOUT_MS = 5000;
constexpr const char* SIDE_SUFFIXES[] = {"-wal", "-shm", "-journal"};

// Decides what OpenFile() does: Broken moves the file aside and starts afresh, Unwritable throws
// NotWritable, and Failed throws a plain error, the last two leaving the file where it is.
enum class Verdict
{
    Ready,
    Broken,
    Unwritable,
    Failed,
};

// The disk is full or refuses to write: the file may be sound, the store cannot work on it for now.
bool IsWriteFailure(int rc)
{
    // Extended result codes keep the primary one in the low byte: SQLITE_IOERR_WRITE is 778 = 3 *
    // 256 + 10, and 10 is SQLITE_IOERR.
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

struct CheckResult
{
    Verdict verdict;
    std::string reason;
};

// Resets a cached statement when a call is done with it, so no read transaction stays open.
class StatementScope
{
public:
    explicit StatementScope(sqlite3_stmt* statement) : m_statement(statement) {}
    // Text read from a column dies with the reset, so callers must copy it out before their scope
    // ends.
    ~StatementScope()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    sqlite3_stmt* m_statement;
};

std::string DescribeFile(sqlite3* db)
{
    const char* name = sqlite3_db_filename(db, "main");
    return name && *name ? name : "(in memory)";
}

// Call it straight after the failing call, before anything else on the connection replaces the
// error message.
void LogFailure(sqlite3* db, const char* what, const std::string& key)
{
    Log::Line("key-value store " + DescribeFile(db) + ": cannot " + what + " \"" + key +
              "\": " + sqlite3_errmsg(db));
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text)
{
    // Static is safe: StatementScope clears the bindings before the string can go away.
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void RunWrite(sqlite3_stmt* statement, const char* what, const std::string& key)
{
    StatementScope scope(statement);
    if (sqlite3_step(statement) != SQLITE_DONE)
    {
        LogFailure(sqlite3_db_handle(statement), what, key);
    }
}

// True when the key holds a value of the kind; the statement then sits on its row until its scope ends.
bool FindValue(sqlite3_stmt* get, const std::string& key, int kind)
{
    // The caller must already have a StatementScope on the statement, or it would stay open on its
    // row.
    BindText(get, 1, key);
    int rc = sqlite3_step(get);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
    {
        LogFailure(sqlite3_db_handle(get), "read", key);
    }
    // A value of another kind counts as absent, so the getters answer with their default; so does
    // a failed read, after logging.
    return rc == SQLITE_ROW && sqlite3_column_int(get, 0) == kind;
}

// Runs fixed SQL (never built from data) and collects every row as text.
int Query(sqlite3* db, const char* sql, Rows& rows)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, SqliteDeleter> statement(raw);
    if (rc != SQLITE_OK)
    {
        return rc;
    }
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW)
    {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column = 0; column < sqlite3_column_count(raw); ++column)
        {
            // SQL NULL becomes an empty text; CheckStore() relies on that to recognise a column
            // without a default.
            const unsigned char* text = sqlite3_column_text(raw, column);
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

CheckResult FromError(sqlite3* db, int rc)
{
    // Only codes that speak of the contents count as broken. A lock held past the timeout
    // (SQLITE_BUSY) ends as Failed, so a sound file is not moved aside.
    int primary = rc & 0xff;
    bool broken = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
    return {broken               ? Verdict::Broken
            : IsWriteFailure(rc) ? Verdict::Unwritable
                                 : Verdict::Failed,
            sqlite3_errmsg(db)};
}

// Reads without writing anything, so a file judged unreadable keeps its bytes.
CheckResult CheckStore(sqlite3* db)
{
    Rows applicationId;
    Rows objects;
    Rows columns;
    Rows integrity;
    int rc = Query(db, "PRAGMA application_id", applicationId);
    if (rc == SQLITE_OK)
    {
        rc = Query(db, "SELECT type, name FROM sqlite_master ORDER BY type, name", objects);
    }
    if (rc == SQLITE_OK)
    {
        rc = Query(db, "PRAGMA table_info(entries)", columns);
    }
    // The full check, not the quick one: only it finds a key index that no longer matches its table,
    // which would make saved values read as missing. On a save of this size it costs well under a
    // millisecond more.
    if (rc == SQLITE_OK)
    {
        rc = Query(db, "PRAGMA integrity_check", integrity);
    }
    if (rc != SQLITE_OK)
    {
        return FromError(db, rc);
    }
    int id = std::stoi(applicationId.at(0).at(0));
    // Id 0 with no tables is a file SQLite has just created; id 0 with tables was made by
    // something else.
    if (id != APPLICATION_ID && !(id == 0 && objects.empty()))
    {
        return {Verdict::Broken, "the file belongs to another program"};
    }
    if (objects.empty())
    {
        return {Verdict::Ready, ""};
    }
    // A newer version may add tables, indexes or columns; what this one reads must be as it knows it.
    auto hasObject = [&](const char* type, const char* name) {
        return std::find(objects.begin(), objects.end(), std::vector<std::string>{type, name}) !=
               objects.end();
    };
    // The second name is the index SQLite makes by itself for the text primary key. INSERT OR
    // REPLACE needs it to find the row it replaces.
    if (!hasObject("table", "entries") || !hasObject("index", "sqlite_autoindex_entries_1"))
    {
        return {Verdict::Broken, "the file holds another schema"};
    }
    // table_info rows: cid, name, type, notnull, default, pk.
    auto column = [&](const char* name) -> const std::vector<std::string>*
    {
        for (const auto& row : columns)
            if (row.size() == 6 && row[1] == name)
                return &row;
        return nullptr;
    };
    const auto* key = column("key");
    if (!key || (*key)[5] != "1" || !column("kind") || !column("value"))
    {
        return {Verdict::Broken, "the table has other columns"};
    }
    // Columns this version does not know must take a default, or its writes would all fail.
    for (const auto& row : columns)
        if (row.size() == 6 && row[1] != "key" && row[1] != "kind" && row[1] != "value" && row[3] == "1" &&
            row[4].empty())
        {
            // A column declared DEFAULT '' lists its default as two quote characters, not as empty
            // text, so it passes; NOT NULL with no default at all ends here.
            return {Verdict::Broken,
                    "the table has a required column \"" + row[1] + "\" this version cannot fill"};
        }
    // A sound file gives the single row "ok"; otherwise the rows name the problems, and the first
    // one goes into the reason.
    if (integrity.empty() || integrity[0][0] != "ok")
    {
        return {Verdict::Broken,
                "the file is damaged" + (integrity.empty() ? std::string() : ": " + integrity[0][0])};
    }
    return {Verdict::Ready, ""};
}

std::runtime_error OpenError(const fs::path& path, const std::string& reason)
{
    return std::runtime_error("cannot open key-value store " + path.string() + ": " + reason);
}

[[noreturn]] void ThrowOpenError(sqlite3* db, const fs::path& path, int rc)
{
    if (IsWriteFailure(rc))
    {
        throw KeyValueStore::NotWritable(OpenError(path, sqlite3_errmsg(db)).what());
    }
    throw OpenError(path, sqlite3_errmsg(db));
}

Database OpenConnection(const fs::path& path)
{
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Taken over before the result is checked: SQLite usually hands out a handle even on failure,
    // and that must be closed too. It is null when memory ran out, hence the sqlite3_errstr()
    // below.
    Database db(raw);
    if (rc != SQLITE_OK)
    {
        throw OpenError(path, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, BUSY_TIMEOUT_MS);
    return db;
}

std::string TimeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof(text), "%Y%m%d-%H%M%S", &local);
    return text;
}

bool AnyExists(const fs::path& path)
{
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error)))
    {
        return true;
    }
    for (const char* suffix : SIDE_SUFFIXES)
    {
        // A free main name is not enough, since renaming a side file could overwrite one left
        // there.
        if (fs::exists(fs::symlink_status(path.string() + suffix, error)))
        {
            return true;
        }
    }
    return false;
}

void Rename(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error)
    {
        throw std::runtime_error("cannot move unreadable key-value store " + from.string() + " to " +
                                 to.string() + ": " + error.message());
    }
}

// The side files go along: a stale write-ahead log beside a fresh file would be replayed into it.
fs::path MoveAside(const fs::path& path)
{
    const std::string base = path.string() + ".broken-" + TimeStamp();
    fs::path target = base;
    // The stamp counts whole seconds, so a name may be taken already; then -2, -3 and so on are
    // tried until neither the file nor a side file of that name exists.
    for (int counter = 2; AnyExists(target); ++counter)
    {
        target = base + "-" + std::to_string(counter);
    }
    Rename(path, target);
    for (const char* suffix : SIDE_SUFFIXES)
    {
        fs::path side = path.string() + suffix;
        std::error_code error;
        if (fs::exists(fs::symlink_status(side, error)))
        {
            // The suffix goes after the new name, as SQLite looks for a log under its database's
            // full name; the moved set can still be opened together.
            Rename(side, target.string() + suffix);
        }
    }
    return target;
}

void Execute(sqlite3* db, const fs::path& path, const char* sql)
{
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
    {
        ThrowOpenError(db, path, rc);
    }
}

void PrepareSchema(sqlite3* db, const fs::path& path, bool inFile)
{
    if (inFile)
    {
        Rows mode;
        if (int rc = Query(db, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK)
        {
            ThrowOpenError(db, path, rc);
        }
        if (mode.empty() || mode[0][0] != "wal")
        {
            Log::Line("key-value store " + path.string() + ": write-ahead log unavailable, using " +
                      (mode.empty() ? std::string("default") : mode[0][0]) + " journal");
        }
        // In WAL mode NORMAL makes each commit reach the file before the call returns, so a killed
        // process loses nothing; only a power cut can drop the latest commits, never corrupt.
        Execute(db, path, "PRAGMA synchronous=NORMAL");
    }
    // Run at every open; on a finished store it leaves the entries as they are. Table and id
    // arrive in one commit: a file with the table but id 0 would be judged another program's by
    // CheckStore(). IMMEDIATE takes the write lock at the start, so two instances opening a new
    // file take turns.
    Execute(
        db, path,
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);"
        "PRAGMA application_id=1097420130;"
        "COMMIT;");
}

std::unique_ptr<sqlite3_stmt, SqliteDeleter> Prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    std::unique_ptr<sqlite3_stmt, SqliteDeleter> statement(raw);
    if (rc != SQLITE_OK)
    {
        throw std::runtime_error(std::string("cannot prepare key-value store statement: ") +
                                 sqlite3_errmsg(db));
    }
    return statement;
}

} // namespace

static_assert(APPLICATION_ID == 1097420130, "the schema SQL repeats the application id");

void SqliteDeleter::operator()(sqlite3* db) const
{
    // SQLite refuses to close a connection with unfinalised statements, so those must go first.
    sqlite3_close(db);
}

void SqliteDeleter::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenFile(const std::filesystem::path& path)
{
    if (const std::string what = NotAFile(path); !what.empty())
    {
        throw OpenError(path, "it is " + what + ", not a save file");
    }
    fs::path parent = path.parent_path();
    if (!parent.empty())
    {
        std::error_code error;
        fs::create_directories(parent, error);
        if (error)
        {
            throw OpenError(path, "cannot create folder " + parent.string() + ": " + error.message());
        }
    }
    Database db = OpenConnection(path);
    // Closing must not fold a foreign write-ahead log into its file before we move both aside.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    CheckResult check = CheckStore(db.get());
    if (check.verdict == Verdict::Broken)
    {
        // Closed before the move: a connection left open would go on using the moved file.
        db.reset();
        fs::path aside = MoveAside(path);
        Log::Line("key-value store " + path.string() + " was not readable (" + check.reason +
                  "); moved it to " + aside.string() + " and started a fresh store");
        db = OpenConnection(path);
        // Checked once more, but not moved again: a second bad verdict falls through to the throws
        // below.
        check = CheckStore(db.get());
    }
    if (check.verdict == Verdict::Unwritable)
    {
        throw NotWritable(OpenError(path, check.reason).what());
    }
    if (check.verdict != Verdict::Ready)
    {
        throw OpenError(path, check.reason);
    }
    // The file has passed the check, so closing may fold the log into it again, as SQLite does by
    // default.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    PrepareSchema(db.get(), path, true);
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(db), path));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenInMemory()
{
    Database db = OpenConnection(":memory:");
    // The empty path marks the store as having no file; EnsureFileInPlace() then has nothing to
    // do.
    PrepareSchema(db.get(), {}, false);
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(db), {}));
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenCopyInMemory(const std::filesystem::path& path,
                                                               bool& copied)
{
    Database db = OpenConnection(":memory:");
    copied = false;
    sqlite3* raw = nullptr;
    // Read-only, so a missing file is not created; it fails to open and the store starts empty.
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        CheckStore(raw).verdict == Verdict::Ready)
    {
        if (sqlite3_backup* backup = sqlite3_backup_init(db.get(), "main", raw, "main"))
        {
            // -1 copies all pages in one step, and SQLITE_DONE is the only result that means the
            // copy is whole.
            copied = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
            sqlite3_backup_finish(backup);
        }
    }
    sqlite3_close(raw);
    if (!copied)
    {
        // Whatever a failed copy left goes: the store starts empty.
        db = OpenConnection(":memory:");
    }
    // Needed after a copy too, since a source without tables passes the check.
    PrepareSchema(db.get(), {}, false);
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(std::move(db), {}));
}

KeyValueStore::KeyValueStore(std::unique_ptr<sqlite3, SqliteDeleter> db, std::filesystem::path path)
    : m_db(std::move(db)), m_path(std::move(path))
{
    PrepareStatements();
}

void KeyValueStore::PrepareStatements()
{
    m_get = Prepare(m_db.get(), "SELECT kind, value FROM entries WHERE key = ?1");
    // The key column is unique, so a set drops the old row and a key never has two values or
    // kinds.
    m_set = Prepare(m_db.get(), "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)");
    m_delete = Prepare(m_db.get(), "DELETE FROM entries WHERE key = ?1");
    m_deleteAll = Prepare(m_db.get(), "DELETE FROM entries");
    m_begin = Prepare(m_db.get(), "BEGIN IMMEDIATE");
    m_commit = Prepare(m_db.get(), "COMMIT");
    m_rollback = Prepare(m_db.get(), "ROLLBACK");
}

// Null means the table decides. An entry of kind 0 is an answer too, that the key is deleted, so
// callers must tell the two apart. The pointer holds until m_pending changes.
const KeyValueStore::Pending* KeyValueStore::FindPending(const std::string& key) const
{
    auto it = m_pending.find(key);
    return it == m_pending.end() ? nullptr : &it->second;
}

bool KeyValueStore::EnsureFileInPlace()
{
    std::error_code error;
    if (m_path.empty() || fs::exists(m_path, error))
    {
        return true;
    }
    // The open connection still holds every committed value; copy them to a new file at the path.
    fs::create_directories(m_path.parent_path(), error);
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(m_db.get(), "VACUUM INTO ?1", -1, &raw, nullptr);
    Statement copy(raw);
    if (!raw)
    {
        return false;
    }
    // A named variable, because BindText() binds without copying and the bytes must last until the
    // step.
    const std::string target = m_path.string();
    BindText(raw, 1, target);
    if (sqlite3_step(raw) != SQLITE_DONE)
    {
        return false;
    }
    copy.reset();
    try
    {
        Database db = OpenConnection(m_path);
        if (CheckStore(db.get()).verdict != Verdict::Ready)
        {
            return false;
        }
        PrepareSchema(db.get(), m_path, true);
        // These statements, like the copy finalised above, belong to the old connection and must
        // go before the assignment closes it; then they are prepared anew on the new one.
        for (Statement* statement :
             {&m_get, &m_set, &m_delete, &m_deleteAll, &m_begin, &m_commit, &m_rollback})
            statement->reset();
        m_db = std::move(db);
        PrepareStatements();
    }
    catch (const std::exception&)
    {
        return false;
    }
    Log::Line("key-value store " + m_path.string() + " had gone; wrote it out again from the open store");
    return true;
}

bool KeyValueStore::WriteOne(const std::string& key, const Pending& change)
{
    // Kind 0 deletes; removing a key the table does not have also succeeds.
    sqlite3_stmt* statement = change.m_kind == 0 ? m_delete.get() : m_set.get();
    StatementScope scope(statement);
    BindText(statement, 1, key);
    if (change.m_kind != 0)
    {
        sqlite3_bind_int(statement, 2, change.m_kind);
        if (change.m_kind == KIND_INT)
            sqlite3_bind_int64(statement, 3, change.m_int);
        else if (change.m_kind == KIND_FLOAT)
            sqlite3_bind_double(statement, 3, change.m_float);
        else
            BindText(statement, 3, change.m_text);
    }
    return sqlite3_step(statement) == SQLITE_DONE;
}

bool KeyValueStore::Flush()
{
    if (m_pending.empty())
    {
        return true;
    }
    auto run = [](sqlite3_stmt* statement)
    {
        StatementScope scope(statement);
        return sqlite3_step(statement) == SQLITE_DONE;
    };
    std::string failedKey;
    std::string reason;
    if (!EnsureFileInPlace())
    {
        failedKey = m_pending.begin()->first;
        reason = "the file is gone";
    }
    else if (!run(m_begin.get()))
    {
        failedKey = m_pending.begin()->first;
        reason = sqlite3_errmsg(m_db.get());
    }
    else
    {
        for (const auto& [key, change] : m_pending)
        {
            if (!WriteOne(key, change))
            {
                failedKey = key;
                break;
            }
        }
        if (failedKey.empty() && !run(m_commit.get()))
        {
            // A commit fails for all changes together; the last key stands in for them in the log.
            failedKey = m_pending.rbegin()->first;
        }
        if (!failedKey.empty())
        {
            // Read before the rollback, which would replace the message.
            reason = sqlite3_errmsg(m_db.get());
            // A failed commit may have ended the transaction itself.
            if (!sqlite3_get_autocommit(m_db.get()))
            {
                run(m_rollback.get());
            }
        }
        else
        {
            m_pending.clear();
        }
    }
    // Logged only when the state turns, so a full disk gives one line and not one per change.
    if (!failedKey.empty() && !m_failing)
    {
        m_failing = true;
        Log::Line("key-value store " + DescribeFile(m_db.get()) + ": saving failed (" + reason + " at \"" +
                  failedKey + "\"); keeping changes and retrying with the next one");
    }
    else if (failedKey.empty() && m_failing)
    {
        m_failing = false;
        Log::Line("key-value store " + DescribeFile(m_db.get()) + ": saving works again");
    }
    return failedKey.empty();
}

void KeyValueStore::Change(const std::string& key, Pending change)
{
    // A later change to the same key replaces the earlier one, so only the last is written. After
    // a failed flush older changes still wait here, and all go out together.
    m_pending[key] = std::move(change);
    if (m_transactionDepth == 0)
    {
        Flush();
    }
}

bool KeyValueStore::WritePending()
{
    // Inside a transaction its changes wait for its end.
    return m_transactionDepth == 0 ? Flush() : m_pending.empty();
}

// Copies the pending changes as they are now, to go back to if an exception ends the scope.
// Transactions may nest; each has its own copy.
KeyValueStore::Transaction::Transaction(KeyValueStore& store)
    : m_store(store), m_pendingBefore(store.m_pending), m_exceptions(std::uncaught_exceptions())
{
    ++m_store.m_transactionDepth;
}

KeyValueStore::Transaction::~Transaction()
{
    --m_store.m_transactionDepth;
    // Counts are compared because the object may be created while another exception is already
    // unwinding: 1 at the start and 1 at the end is a normal finish, 2 at the end is not.
    if (std::uncaught_exceptions() > m_exceptions)
    {
        // Drops what was set since this Transaction began; changes from an enclosing one or from a
        // failed flush were in the copy and remain.
        m_store.m_pending = std::move(m_pendingBefore);
    }
    else if (m_store.m_transactionDepth == 0)
    {
        m_store.Flush();
    }
}

KeyValueStore::~KeyValueStore() = default;

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const
{
    const IntegerRead read = ReadInteger(key);
    if (read.m_found != IntegerRead::Found::INTEGER)
    {
        return defaultValue;
    }
    // Stored integers have 64 bits: 3000000000 comes back as 2147483647 where int has 32 bits.
    return static_cast<int>(
        std::clamp<int64_t>(read.m_value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

KeyValueStore::IntegerRead KeyValueStore::ReadInteger(const std::string& key) const
{
    if (const Pending* pending = FindPending(key))
    {
        if (pending->m_kind == 0)
            return {};
        if (pending->m_kind != KIND_INT)
            return {IntegerRead::Found::NOT_AN_INTEGER, 0};
        return {IntegerRead::Found::INTEGER, pending->m_int};
    }
    StatementScope scope(m_get.get());
    // Steps the statement itself instead of using FindValue(), which cannot tell another kind from
    // a missing key.
    BindText(m_get.get(), 1, key);
    const int rc = sqlite3_step(m_get.get());
    if (rc != SQLITE_ROW)
    {
        if (rc != SQLITE_DONE)
        {
            LogFailure(m_db.get(), "read", key);
        }
        return {};
    }
    // The value column takes any type: only a real integer under the integer kind is one.
    if (sqlite3_column_int(m_get.get(), 0) != KIND_INT ||
        sqlite3_column_type(m_get.get(), 1) != SQLITE_INTEGER)
    {
        return {IntegerRead::Found::NOT_AN_INTEGER, 0};
    }
    return {IntegerRead::Found::INTEGER, sqlite3_column_int64(m_get.get(), 1)};
}

void KeyValueStore::LogOnce(const std::string& key, const std::string& line) const
{
    if (m_logged.insert(key).second)
    {
        Log::Line(line);
    }
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const
{
    if (const Pending* pending = FindPending(key))
        return pending->m_kind == KIND_FLOAT ? static_cast<float>(pending->m_float) : defaultValue;
    StatementScope scope(m_get.get());
    if (!FindValue(m_get.get(), key, KIND_FLOAT))
    {
        return defaultValue;
    }
    // SQLite keeps NaN as NULL.
    if (sqlite3_column_type(m_get.get(), 1) == SQLITE_NULL)
    {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return static_cast<float>(sqlite3_column_double(m_get.get(), 1));
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const
{
    if (const Pending* pending = FindPending(key))
        return pending->m_kind == KIND_STRING ? pending->m_text : defaultValue;
    StatementScope scope(m_get.get());
    if (!FindValue(m_get.get(), key, KIND_STRING))
    {
        return defaultValue;
    }
    // Text before size: the first call may convert the value, and the size is then that of the
    // converted text. Both are read before the scope resets the row.
    const unsigned char* text = sqlite3_column_text(m_get.get(), 1);
    int size = sqlite3_column_bytes(m_get.get(), 1);
    return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

void KeyValueStore::SetInt(const std::string& key, int value)
{
    Change(key, Pending{KIND_INT, value, 0, {}});
}

void KeyValueStore::SetFloat(const std::string& key, float value)
{
    Change(key, Pending{KIND_FLOAT, 0, value, {}});
}

void KeyValueStore::SetString(const std::string& key, const std::string& value)
{
    Change(key, Pending{KIND_STRING, 0, 0, value});
}

bool KeyValueStore::HasKey(const std::string& key) const
{
    // Any kind counts here, unlike in the getters; a pending deletion hides the row still in the
    // table.
    if (const Pending* pending = FindPending(key))
        return pending->m_kind != 0;
    StatementScope scope(m_get.get());
    BindText(m_get.get(), 1, key);
    return sqlite3_step(m_get.get()) == SQLITE_ROW;
}

void KeyValueStore::DeleteKey(const std::string& key)
{
    // Kept as a pending entry instead of just erased, or reads would fall through to the old row
    // until the delete is written.
    Change(key, Pending{});
}

void KeyValueStore::DeleteAll()
{
    // Dropped as well, or the next flush would write them back into the emptied table.
    m_pending.clear();
    RunWrite(m_deleteAll.get(), "delete", "all keys");
}

void KeyValueStore::Save()
{
    // Commits are already in the log; this copies them into the main file as far as possible
    // without waiting for readers or writers. Pending changes are not written here, and without a
    // write-ahead log the call does nothing.
    if (sqlite3_wal_checkpoint_v2(m_db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) !=
        SQLITE_OK)
    {
        LogFailure(m_db.get(), "checkpoint", "write-ahead log");
    }
}

const std::filesystem::path& KeyValueStore::Path() const
{
    return m_path;
}

} // namespace platform
