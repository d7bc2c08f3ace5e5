/*
 * Starts the game as a child process, sends it a signal and checks how it ended and what it left
 * on disk. RunningGame forks and executes the binary, and its log file is the only channel for
 * timing: a test waits for a line in it, sends the signal, then collects the wait status. The save
 * and the report are read after the process has ended, when they no longer change. The start-up
 * test uses the shared RunGame helper instead, because its signal comes before there is a log line
 * to wait for.
 */
#include "GameRun.h"
#include "TestEngine.h"
#include "game/economy/UpgradeManager.h"
#include "platform/store/KeyValueStore.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The real program, headless, stopped by a signal as a terminal, `kill`, `timeout` or a logout do.
namespace
{
using namespace std::chrono_literals;

// Owns one child process. m_ended records that its status was collected; from then on the pid may
// belong to another process and must not be signalled.
class RunningGame
{
public:
    RunningGame(const std::filesystem::path& folder, bool slowQuit)
        : m_save(folder / "save.db"), m_log(folder / "run.log"), m_report(folder / "report.json")
    {
        // An old quit stamp, so that a fresh one shows.
        {
            // The stamp lies 100000 seconds back, nearly 28 hours. The store is closed before the
            // fork, as an SQLite connection must not be carried into a child.
            auto store = platform::KeyValueStore::OpenFile(m_save);
            store->SetInt(UpgradeManager::OFFLINE_TIMESTAMP, static_cast<int>(std::time(nullptr) - 100000));
            store->Save();
        }
        m_pid = fork();
        if (m_pid == 0)
        {
            // Set in the child only, so the test process and later games do not inherit it.
            if (slowQuit)
                setenv("AISLEMOB_TEST_SLOW_QUIT", "60", 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(AISLEMOB_BINARY, AISLEMOB_BINARY, "--headless", "--save", m_save.c_str(), "--log",
                  m_log.c_str(), "--report", m_report.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffered output
            // copied from the test process.
            _exit(127);
        }
    }
    ~RunningGame()
    {
        // Covers a test that returned early on a failed assertion. SIGKILL cannot be caught, so
        // the blocking wait ends and no zombie remains.
        if (m_pid > 0 && !m_ended)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    std::string Log() const { return Read(m_log); }
    std::string Report() const { return Read(m_report); }
    static std::string Read(const std::filesystem::path& file)
    {
        // A file that does not exist yet reads as empty, so polling may begin before the game has
        // created its log.
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool WaitForLog(const std::string& line, std::chrono::seconds limit = 60s) const
    {
        // The steady clock keeps the limit right when the wall clock is changed. The whole log is
        // read again on each pass, so a line caught half written is found on the next.
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;)
        {
            if (Log().find(line) != std::string::npos)
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    // ASSERT_EQ needs a void function and leaves only this one: after a failure the calling test
    // still goes on.
    void Signal(int signal) const { ASSERT_EQ(kill(m_pid, signal), 0); }
    // The wait status once the process has ended; nothing when it is still running at the limit.
    std::optional<int> WaitForEnd(std::chrono::seconds limit = 60s)
    {
        for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;)
        {
            int status = 0;
            // With WNOHANG the call returns 0 while the child runs and its pid once it has ended.
            // That success also releases the pid, so it can happen only once.
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_ended = true;
                return status;
            }
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }
    const std::filesystem::path& Save() const { return m_save; }

private:
    std::filesystem::path m_save;
    std::filesystem::path m_log;
    std::filesystem::path m_report;
    pid_t m_pid = -1;
    bool m_ended = false;
};

class SignalQuit : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(SignalQuit, QuitsLikeTheCloseButtonWithTheQuitStampSavedAndStatusZero)
{
    TempDir dir;
    const auto startedAt = std::time(nullptr);
    RunningGame game(dir.m_path, false);
    // Frames are running once the level has loaded.
    ASSERT_TRUE(game.WaitForLog(" loaded")) << game.Log();
    std::this_thread::sleep_for(300ms);
    game.Signal(GetParam());
    const std::optional<int> status = game.WaitForEnd();
    ASSERT_TRUE(status) << "still running after the signal\n" << game.Log();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by the signal itself\n" << game.Log();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << game.Log();
    const std::string log = game.Log();
    // sigabbrev_np returns the name without its prefix, "TERM" for SIGTERM, so the text sought is
    // "quit: SIGTERM".
    EXPECT_NE(log.find(std::string("quit: SIG") + sigabbrev_np(GetParam())), std::string::npos) << log;
    EXPECT_NE(log.find("ran "), std::string::npos) << "the run's last line\n" << log;
    const std::string report = game.Report();
    EXPECT_TRUE(report.starts_with("{") && report.find("\"frames\"") != std::string::npos)
        << "the report is written\n"
        << report;

    // The planted stamp is far below startedAt and a missing key reads as 0, so only a stamp
    // written during this run passes.
    auto store = platform::KeyValueStore::OpenFile(game.Save());
    EXPECT_GE(store->GetInt(UpgradeManager::OFFLINE_TIMESTAMP, 0), static_cast<int>(startedAt))
        << "the quit stamp is written";
}
INSTANTIATE_TEST_SUITE_P(Signals, SignalQuit, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string("SIG") + sigabbrev_np(info.param); });

TEST(SignalQuitTwice, ASecondSignalWhileQuittingEndsTheProcessAtOnce)
{
    TempDir dir;
    RunningGame game(dir.m_path, true);
    ASSERT_TRUE(game.WaitForLog(" loaded")) << game.Log();
    game.Signal(SIGTERM);
    // The second signal must wait for this line: two equal signals pending together merge into
    // one, and the test would then see a single ordinary quit.
    ASSERT_TRUE(game.WaitForLog("quit: slowed down")) << game.Log();
    game.Signal(SIGTERM);
    // The slowed quit would take a minute; the second signal ends it long before.
    const std::optional<int> status = game.WaitForEnd(20s);
    ASSERT_TRUE(status) << "the second signal did not end the process\n" << game.Log();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << game.Log();
}

TEST(SignalQuitAtStart, ASignalWhileTheLibrariesStartStillQuitsCleanly)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(sigabbrev_np(signal));
        TempDir dir;
        const std::filesystem::path report = dir.m_path / "report.json";
        // The preloaded library raises the signal from its start-up code, before the game's main.
        const char* preload = std::getenv("LD_PRELOAD");
        // Settings already in the environment are kept: an LD_PRELOAD of a.so becomes the shim, a
        // colon and a.so. AddressSanitizer refuses to start behind another preloaded library
        // unless its link order check is off.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const GameRun run = RunGame(
            {"--headless", "--frames", "100", "--save", (dir.m_path / "save.db").string(), "--report",
             report.string()},
            {std::string("LD_PRELOAD=") + AISLEMOB_TEST_SHIM + (preload ? std::string(":") + preload : ""),
             std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                 "verify_asan_link_order=0",
             "AISLEMOB_TEST_SIGNAL_AT_START=" + std::to_string(signal)});
        EXPECT_EQ(run.m_signal, 0) << "ended by the signal itself\n" << run.m_output;
        EXPECT_EQ(run.m_status, 0) << run.m_output;
        EXPECT_NE(run.m_output.find(std::string("quit: SIG") + sigabbrev_np(signal)), std::string::npos)
            << run.m_output;
        EXPECT_TRUE(ReportWithoutFrameTimes(report).contains("frames")) << "the report is written";
    }
}
