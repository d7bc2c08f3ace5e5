// Preloaded into the game by tests. As the environment asks, it sees every commit of the save as it
// lands and copies the save's files after each one (what a kill at that moment would leave) or
// kills the process with SIGKILL right after the Nth; or it sends the process a signal while the
// libraries start, before the game's main.
//   AISLEMOB_TEST_COPY_COMMITS=DIR       DIR/<n>.db and DIR/<n>.db-wal after commit n
//   AISLEMOB_TEST_KILL_AFTER_COMMIT=N    SIGKILL after commit N
//   AISLEMOB_TEST_SIGNAL_AT_START=S      signal S while the libraries are being initialised
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace
{
int s_commits = 0;

void CopyFile(const std::string& from, const std::string& to)
{
    const int in = open(from.c_str(), O_RDONLY);
    if (in < 0)
        return;
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[65536];
    ssize_t n = 0;
    while (out >= 0 && (n = read(in, buffer, sizeof buffer)) > 0)
        if (write(out, buffer, static_cast<size_t>(n)) != n)
            break;
    if (out >= 0)
        close(out);
    close(in);
}

// SQLite calls this after each commit to a database in WAL mode, once the commit is in the file.
int AfterCommit(void*, sqlite3* db, const char* schema, int)
{
    ++s_commits;
    if (const char* dir = getenv("AISLEMOB_TEST_COPY_COMMITS"))
    {
        const std::string file = sqlite3_db_filename(db, schema);
        const std::string copy = std::string(dir) + "/" + std::to_string(s_commits) + ".db";
        CopyFile(file, copy);
        CopyFile(file + "-wal", copy + "-wal");
    }
    if (const char* kill = getenv("AISLEMOB_TEST_KILL_AFTER_COMMIT"); kill && std::stoi(kill) == s_commits)
        raise(SIGKILL);
    return SQLITE_OK;
}
__attribute__((constructor)) void SignalAtStart()
{
    if (const char* signal = getenv("AISLEMOB_TEST_SIGNAL_AT_START"))
        raise(std::stoi(signal));
}
} // namespace

extern "C" int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs)
{
    using Open = int (*)(const char*, sqlite3**, int, const char*);
    static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "sqlite3_open_v2"));
    const int rc = real(file, db, flags, vfs);
    if (rc == SQLITE_OK)
        sqlite3_wal_hook(*db, AfterCommit, nullptr);
    return rc;
}
