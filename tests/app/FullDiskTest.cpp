#include "GameRun.h"
#include "TestEngine.h"
#include "platform/store/KeyValueStore.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>

// The real game on a disk that fills up: files the process writes may grow no further than a limit.
namespace
{
namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the game with every file it writes held below bytes (the game inherits the limit).
GameRun RunOnFullDisk(rlim_t bytes, const std::vector<std::string>& args)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{bytes, RLIM_INFINITY};
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    GameRun run = RunGame(args);
    limit.rlim_cur = RLIM_INFINITY;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    return run;
}

struct FullDisk : ::testing::Test
{
    TempDir m_dir;
    fs::path m_save = m_dir.m_path / "save.db";

    void SetUp() override
    {
        auto store = platform::KeyValueStore::OpenFile(m_save);
        store->SetString("Bank", "1234");
        store->Save();
    }
};
} // namespace

TEST_F(FullDisk, UntilTheEndMakesTheQuitSayWhatIsLostAndFail)
{
    const fs::path log = m_dir.m_path / "run.log";
    const GameRun run =
        RunOnFullDisk(64 * 1024, {"--headless", "--fixed-dt", "--autoplay", "--seed", "1", "--seconds", "30",
                                  "--save", m_save.string(), "--log", log.string()});
    EXPECT_EQ(run.m_status, 1) << run.m_output;
    const std::string lost = "error: save " + m_save.string() + ": the latest changes could not be written";
    EXPECT_NE(run.m_output.find("saving failed"), std::string::npos) << run.m_output;
    EXPECT_NE(run.m_output.find(lost), std::string::npos) << run.m_output;
    EXPECT_NE(ReadText(log).find(lost), std::string::npos) << ReadText(log);
    // The save opens as it was left by its last commit, not moved aside.
    EXPECT_TRUE(platform::KeyValueStore::OpenFile(m_save)->HasKey("Bank"));
    for (const auto& entry : fs::directory_iterator(m_dir.m_path))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
}

TEST_F(FullDisk, AtStartPlaysOnAStoreInMemoryAndLeavesTheSaveAsItIs)
{
    const std::string before = ReadText(m_save);
    const GameRun run = RunOnFullDisk(
        0, {"--headless", "--fixed-dt", "--autoplay", "--seconds", "5", "--save", m_save.string()});
    EXPECT_EQ(run.m_status, 0) << run.m_output;
    EXPECT_NE(run.m_output.find("save: cannot open key-value store " + m_save.string()), std::string::npos)
        << run.m_output;
    EXPECT_NE(run.m_output.find("playing on a store in memory"), std::string::npos) << run.m_output;
    EXPECT_NE(run.m_output.find("level 0 loaded"), std::string::npos) << run.m_output;
    // The player is told too, on the start screen.
    EXPECT_NE(run.m_output.find("start screen: the save is kept in memory only"), std::string::npos)
        << run.m_output;
    EXPECT_EQ(ReadText(m_save), before);
}
