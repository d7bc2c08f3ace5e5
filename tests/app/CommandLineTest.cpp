/*
 * Checks the game's command line from outside: each test starts the real binary through RunGame
 * and judges it by exit status, printed output and the files it leaves. The statuses form a
 * contract: 0 for a run that went well, 1 for data, input, save or output files that fail, 2 for
 * arguments that do not parse. Runs that get as far as playing are given a save inside a TempDir,
 * and several tests then open that save through KeyValueStore, or read the report or screenshot,
 * to see what the run did. Output is matched by substring, so the wording of messages and log
 * lines is part of what is tested.
 */
#include "app/CommandLine.h"
#include "GameRun.h"
#include "TestEngine.h"
#include "platform/render/Renderer.h"
#include "platform/store/KeyValueStore.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(CommandLine, BadArgumentsSayWhatWasWrongAndExitWithTwo)
{
    struct Case
    {
        std::vector<std::string> m_args;
        const char* m_message;
    };
    // Messages stop before the limit where one is printed ("a level of at most"), so most limits
    // can change without touching the table; the window range is the exception. The values probe
    // different failures: "1e999" overflows a double, 99999999999 is more than 32 bits hold,
    // "10x960" has good syntax but a width under 64, and "540x960x2" has text left over after a
    // good size.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames wants a whole number"},
        {{"--frames", "-3"}, "--frames wants a whole number"},
        {{"--seconds", "1e999"}, "--seconds wants a number"},
        {{"--seed", "99999999999"}, "--seed wants a number below"},
        {{"--save", ""}, "--save needs a non-empty value"},
        {{"--level", "two"}, "--level wants a whole number"},
        {{"--level", "2000000"}, "--level wants a level of at most"},
        {{"--window", "540"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "540x"}, "--window wants WIDTHxHEIGHT"},
        {{"--window", "10x960"}, "--window wants WIDTHxHEIGHT with both between 64 and 16384"},
        {{"--window", "540x960x2"}, "--window wants WIDTHxHEIGHT"},
        {{"--report"}, "--report needs a value"},
        {{"--report", ""}, "--report needs a non-empty value"},
    };
    for (const Case& c : cases)
    {
        // The parser is checked in-process for the exception type, then the same arguments go to
        // the binary, which has to turn that exception into status 2 and a readable message.
        EXPECT_THROW(app::ParseCommandLine(c.m_args), std::invalid_argument);
        GameRun r = RunGame(c.m_args);
        EXPECT_EQ(r.m_status, 2) << r.m_output;
        EXPECT_NE(r.m_output.find(c.m_message), std::string::npos) << r.m_output;
    }
    app::Options o = app::ParseCommandLine(
        {"--headless", "--frames", "5", "--seed", "7", "--scene", "a b", "--window", "1920x1080"});
    EXPECT_TRUE(o.m_headless);
    // ASSERT, not EXPECT: the next lines dereference m_window, which is undefined when it is
    // empty.
    ASSERT_TRUE(o.m_window);
    EXPECT_EQ(o.m_window->m_width, 1920);
    EXPECT_EQ(o.m_window->m_height, 1080);
    EXPECT_EQ(*o.m_frames, 5);
    EXPECT_EQ(*o.m_seed, 7u);
    EXPECT_EQ(o.m_scene, "a b");
    // Which bot plays is optional after --autoplay; the perfect one by default.
    EXPECT_TRUE(app::ParseCommandLine({"--autoplay", "casual"}).m_casual);
    EXPECT_FALSE(app::ParseCommandLine({"--autoplay", "perfect"}).m_casual);
    // The word after --autoplay is optional, so the parser must see that "--level" is the next
    // option and not the name of a bot.
    app::Options bot = app::ParseCommandLine({"--autoplay", "--level", "2"});
    EXPECT_TRUE(bot.m_autoplay);
    EXPECT_FALSE(bot.m_casual);
    EXPECT_EQ(*bot.m_level, 2);
}

TEST(CommandLine, RunsTheMainSceneHeadlessAndKeepsTheSave)
{
    TempDir dir;
    std::string save = (dir.m_path / "save.db").string();
    GameRun r = RunGame({"--headless", "--frames", "120", "--fixed-dt", "--save", save});
    EXPECT_EQ(r.m_status, 0) << r.m_output;
    EXPECT_NE(r.m_output.find("ran 120 frames"), std::string::npos) << r.m_output;
    {
        // The inner scope destroys the store before the next run opens the same file. There is no
        // Save() call, so the value has to reach the file by then.
        auto store = platform::KeyValueStore::OpenFile(save);
        store->SetInt("CurrentLevel", 3);
    }
    EXPECT_EQ(RunGame({"--headless", "--frames", "1", "--save", save}).m_status, 0);
    // Still 3 after a run on the same save: starting and quitting leave the stored level alone,
    // and only --reset-save below removes it.
    EXPECT_EQ(platform::KeyValueStore::OpenFile(save)->GetInt("CurrentLevel"), 3);
    EXPECT_EQ(RunGame({"--headless", "--frames", "1", "--save", save, "--reset-save"}).m_status, 0);
    EXPECT_FALSE(platform::KeyValueStore::OpenFile(save)->HasKey("CurrentLevel"));
}

TEST(CommandLine, ABrokenSaveIsMovedAsideAndTheGameStillStarts)
{
    TempDir dir;
    std::filesystem::path save = dir.m_path / "save.db";
    // The temporary stream is flushed and closed at the end of this statement, so the game finds
    // the whole text on disk.
    std::ofstream(save) << "this is not a save file at all, just some bytes that happen to sit here";
    GameRun r = RunGame({"--headless", "--frames", "3", "--save", save.string()});
    EXPECT_EQ(r.m_status, 0) << r.m_output;
    int broken = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.m_path))
        if (entry.path().filename().string().rfind("save.db.broken-", 0) == 0)
        {
            ++broken;
            EXPECT_NE(r.m_output.find(entry.path().filename().string()), std::string::npos) << r.m_output;
        }
    // Exactly one: the bad file is kept under a new name, once, and the loop has checked that the
    // output tells the player that name.
    EXPECT_EQ(broken, 1);
}

TEST(CommandLine, ADataErrorNamesFileObjectAndFieldAndExitsWithOne)
{
    TempDir dir;
    // The test edits a scene, so it works on a copy and leaves the shared data folder unchanged
    // for other tests.
    std::filesystem::copy(AISLEMOB_DATA_DIR, dir.m_path / "data", std::filesystem::copy_options::recursive);
    std::filesystem::path scene = dir.m_path / "data" / "scenes" / "supermarket7 - single room.json";
    std::ifstream in(scene);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    in.close();
    size_t at = text.find("\"m_endPoint\"");
    ASSERT_NE(at, std::string::npos);
    // Put in front of an existing key with its own comma, the new field gives "m_wobble": 3,
    // "m_endPoint": ..., which is still valid JSON. The run therefore fails on the unknown field
    // and not on syntax.
    text.insert(at, "\"m_wobble\": 3, ");
    std::ofstream(scene) << text;

    GameRun r = RunGame({"--headless", "--frames", "5", "--save", (dir.m_path / "s.db").string(), "--data",
                         (dir.m_path / "data").string(), "--scene", "supermarket7 - single room"});
    EXPECT_EQ(r.m_status, 1) << r.m_output;
    for (const char* piece :
         {"scenes/supermarket7 - single room.json", "object \"Chunk\"", "field \"m_wobble\""})
        EXPECT_NE(r.m_output.find(piece), std::string::npos) << "missing " << piece << " in: " << r.m_output;
}

// The bot plays a whole level through the pointer path: start, the clock running out, the
// level-complete screen, continue, and the level loaded again with its start screen (which waits for
// the level behind its fade, so it never shows on an empty sky; the high platform's target is never
// met on a first visit).
TEST(CommandLine, AutoplayPlaysALevelThroughToTheNextStartScreen)
{
    TempDir dir;
    const std::string save = (dir.m_path / "save.db").string();
    GameRun r = RunGame(
        {"--headless", "--fixed-dt", "--autoplay", "--level", "4", "--frames", "3600", "--save", save});
    ASSERT_EQ(r.m_status, 0) << r.m_output;
    // Each search starts where the last match began, so the lines must appear in this order. The
    // second "level 4 loaded" is looked for from "autoplay: tap continue" on, so the first load
    // cannot satisfy it.
    size_t at = 0;
    for (const char* line :
         {"level 4 loaded", "autoplay: tap start", "screen: GameScreen", "time out",
          "screen: LevelCompleteScreen", "autoplay: tap continue", "level 4 loaded", "screen: StartScreen"})
    {
        at = r.m_output.find(line, at);
        ASSERT_NE(at, std::string::npos) << "no \"" << line << "\" in order in\n" << r.m_output;
    }
    EXPECT_EQ(r.m_output.find("tutorial pop-up"), std::string::npos);
    auto store = platform::KeyValueStore::OpenFile(save);
    EXPECT_EQ(store->GetInt("CurrentLevel"), 4);
    EXPECT_EQ(store->GetInt("FTUE"), 1);
}

// A landscape window: the game in a portrait column, bars beside it.
TEST(CommandLine, AHeadlessScreenshotTakesTheWindowSize)
{
    TempDir dir;
    const std::filesystem::path shot = dir.m_path / "wide.png";
    GameRun r =
        RunGame({"--headless", "--frames", "20", "--fixed-dt", "--save", (dir.m_path / "s.db").string(),
                 "--window", "960x540", "--screenshot", shot.string()});
    ASSERT_EQ(r.m_status, 0) << r.m_output;
    int w = 0, h = 0, channels = 0;
    // The last argument forces three channels whatever the PNG holds, which the factor 3 in the
    // pixel lookup relies on; channels only receives the file's own count.
    unsigned char* pixels = stbi_load(shot.string().c_str(), &w, &h, &channels, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 960);
    EXPECT_EQ(h, 540);
    // Rows are stored one after another from the top: at(20, 5) reads from byte (5 * 960 + 20) * 3
    // = 14460.
    auto at = [&](int x, int y)
    { return glm::ivec3(pixels[(y * w + x) * 3], pixels[(y * w + x) * 3 + 1], pixels[(y * w + x) * 3 + 2]); };
    // Rounded before the conversion to integers, which would otherwise cut the fraction off and
    // could miss the exact comparison below by one.
    const glm::ivec3 bar(glm::round(platform::render::Renderer::BAR_COLOUR * 255.0f));
    // Rows near the top, in the middle and near the bottom; columns 20 and 940 lie equally far
    // from the two edges, and 480 is the centre.
    for (int y : {5, 270, 535})
    {
        EXPECT_EQ(at(20, y), bar) << "left bar at row " << y;
        EXPECT_EQ(at(940, y), bar) << "right bar at row " << y;
        EXPECT_NE(at(480, y), bar) << "the game in the middle at row " << y;
    }
    stbi_image_free(pixels);
}

// The crowd lab's scripted drag leaves a report in the agreed shape; an unwritable report fails the run.
TEST(CommandLine, ReportSummarisesFramesAndTheCrowd)
{
    TempDir dir;
    const std::string report = (dir.m_path / "r.json").string();
    GameRun r = RunGame({"--headless", "--fixed-dt", "--seed", "1", "--save", (dir.m_path / "s.db").string(),
                         "--scene", "crowd-lab", "--input",
                         std::string(AISLEMOB_DATA_DIR) + "/input/crowd-lab-drag.json", "--frames", "240",
                         "--report", report});
    ASSERT_EQ(r.m_status, 0) << r.m_output;
    const nlohmann::json j = nlohmann::json::parse(std::ifstream(report));
    EXPECT_EQ(j["frames"], 240);
    // Frame times are wall-clock and differ from run to run, so only their sign and order are
    // checked.
    EXPECT_GT(j["frame_ms"]["median"].get<double>(), 0.0);
    EXPECT_GE(j["frame_ms"]["p99"].get<double>(), j["frame_ms"]["median"].get<double>());
    const auto& crowd = j["crowd"];
    // The size is asserted first because indexing a const JSON array past its end is undefined.
    ASSERT_EQ(crowd["leader"].size(), 3u);
    EXPECT_GT(crowd["leader"][2].get<double>(), 5.0) << "the drag ran the leader forward";
    ASSERT_EQ(crowd["followers"].size(), 20u);
    for (const auto& f : crowd["followers"])
    {
        EXPECT_EQ(f["position"].size(), 3u);
        EXPECT_TRUE(f["state"] == "ACTIVE" || f["state"] == "DEAD");
    }
    EXPECT_GT(crowd["falls"].get<int>(), 0) << "four seconds in, the wall has tripped someone";
    EXPECT_TRUE(crowd["get_ups"].is_number_integer());
    EXPECT_TRUE(crowd["jumps"].is_number_integer());

    // The "missing" folder is never created, so the report cannot be opened. The arguments
    // themselves are well formed, hence status 1 and not 2.
    GameRun bad = RunGame({"--headless", "--frames", "2", "--save", (dir.m_path / "s.db").string(),
                           "--report", (dir.m_path / "missing/r.json").string()});
    EXPECT_EQ(bad.m_status, 1);
    EXPECT_NE(bad.m_output.find("report: cannot write"), std::string::npos) << bad.m_output;
}

TEST(CommandLine, AnOutputThatCannotBeWrittenFailsTheRunAndNamesTheFile)
{
    TempDir dir;
    // A disk that takes every file opened on it and refuses the bytes.
    for (const std::string option : {"--report", "--screenshot", "--log", "--record"})
    {
        GameRun r = RunGame({"--headless", "--fixed-dt", "--frames", "3", "--save",
                             (dir.m_path / "s.db").string(), option, "/dev/full"});
        EXPECT_EQ(r.m_status, 1) << option << "\n" << r.m_output;
        // substr(2) drops the dashes: "--report" is expected as "error: report: cannot write
        // /dev/full".
        EXPECT_NE(r.m_output.find("error: " + option.substr(2) + ": cannot write /dev/full"),
                  std::string::npos)
            << option << "\n"
            << r.m_output;
    }
}

TEST(CommandLine, InputDataAndSavePathsThatAreNotFilesAreRefusedAtOnce)
{
    TempDir dir;
    const fs::path fifo = dir.m_path / "fifo";
    // Nothing ever writes to this FIFO, and RunGame reads until the game ends without a time
    // limit, so a game that waited on it would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A data folder whose main scene is a FIFO: opening it would wait for a writer for ever.
    const fs::path data = dir.m_path / "data";
    fs::create_directories(data / "scenes");
    ASSERT_EQ(mkfifo((data / "scenes" / "Main.json").c_str(), 0600), 0);
    const std::string save = (dir.m_path / "s.db").string();
    struct Case
    {
        std::vector<std::string> m_args;
        std::string m_message;
    };
    const Case cases[] = {
        {{"--input", fifo.string()}, "pointer script " + fifo.string() + ": is a FIFO, not a file"},
        {{"--input", dir.m_path.string()},
         "pointer script " + dir.m_path.string() + ": is a directory, not a file"},
        {{"--save", fifo.string()}, "store " + fifo.string() + ": it is a FIFO, not a save file"},
        {{"--save", dir.m_path.string()},
         "store " + dir.m_path.string() + ": it is a directory, not a save file"},
        {{"--data", data.string(), "--save", save}, "scenes/Main.json: is a FIFO, not a file"},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> args = {"--headless", "--frames", "3"};
        args.insert(args.end(), c.m_args.begin(), c.m_args.end());
        // The --input cases bring no save of their own, so they get the test's; the others already
        // name one.
        if (c.m_args[0] == "--input")
            args.insert(args.end(), {"--save", save});
        const GameRun r = RunGame(args);
        EXPECT_EQ(r.m_status, 1) << c.m_message << "\n" << r.m_output;
        EXPECT_NE(r.m_output.find(c.m_message), std::string::npos) << r.m_output;
    }
}
