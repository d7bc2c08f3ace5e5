/*
 * Runs the binary through the shell to check recording and replay. One run lets the bot play while
 * its input is recorded, a second feeds that recording back with a fresh save, and the two reports
 * must match once frame times are removed. The first run must succeed, since the second reads the
 * file it writes.
 */
#include "GameRun.h"
#include "TestEngine.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

// A bot's run of the tutorial, recorded, replays without the bot to the same report.
namespace
{
// The arguments join the command as they are, so callers quote their own paths. A process that did
// not exit normally gives -1.
int RunGame(const std::string& arguments)
{
    const std::string command =
        std::string("'") + AISLEMOB_BINARY + "' --headless --fixed-dt " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(Replay, ARecordedBotRunOfTheTutorialReplaysToTheSameReport)
{
    TempDir dir;
    const auto at = [&](const char* name) { return "'" + (dir.m_path / name).string() + "'"; };
    ASSERT_EQ(RunGame("--autoplay --seed 7 --frames 1500 --reset-save --save " + at("played.db") +
                      " --record " + at("run.json") + " --report " + at("played.json")),
              0);
    // No --seed: the recording brings its own.
    ASSERT_EQ(RunGame("--frames 1500 --reset-save --save " + at("replayed.db") + " --input " +
                      at("run.json") + " --report " + at("replayed.json")),
              0);
    const nlohmann::json played = ReportWithoutFrameTimes(dir.m_path / "played.json");
    const nlohmann::json replayed = ReportWithoutFrameTimes(dir.m_path / "replayed.json");
    ASSERT_TRUE(played.is_object());
    // The bot did something worth replaying: the pointer went down and the crowd moved.
    std::ifstream recording(dir.m_path / "run.json");
    // Guards against two runs that match merely because nothing happened.
    EXPECT_GT(nlohmann::json::parse(recording)["samples"].size(), 10u);
    EXPECT_EQ(played.dump(1), replayed.dump(1));
}

TEST(Replay, ABrokenRecordingIsRefusedWithWhatIsWrong)
{
    TempDir dir;
    const auto file = dir.m_path / "bad.json";
    // The second sample is at frame 2, after one at frame 5. The expected message counts samples
    // from one.
    std::ofstream(file)
        << R"({"recording": 1, "seed": 3, "frameTime": 0.0166, "frames": 10, "samples": [[5, 1, 2, 4, 0, 0], [2, 1, 2, 0, 0, 0]]})";
    const std::string command = std::string("'") + AISLEMOB_BINARY +
                                "' --headless --fixed-dt --frames 5 --input '" + file.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    // Reads to the end before pclose, so the game is not left writing to a closed pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    EXPECT_NE(pclose(pipe), 0);
    EXPECT_NE(output.find("bad.json, sample 2: frames go up"), std::string::npos) << output;
}
