#include "GameRun.h"
#include "TestSupport.h"
#include "platform/store/KeyValueStore.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
// What a recording of the game's sound (raw 16-bit stereo) holds: how many samples hit full scale,
// how loud each speaker is, and in how many frames the speakers differ.
struct Recording
{
    size_t m_frames = 0;
    int m_clipped = 0;
    double m_rms[2] = {0.0, 0.0};
    int m_leaning = 0;
};
Recording Read(const std::filesystem::path& file)
{
    Recording r;
    std::ifstream in(file, std::ios::binary);
    int16_t frame[2];
    double energy[2] = {0.0, 0.0};
    while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
    {
        ++r.m_frames;
        for (int side = 0; side < 2; ++side)
        {
            r.m_clipped += frame[side] >= 32767 || frame[side] <= -32767;
            energy[side] += static_cast<double>(frame[side]) * frame[side];
        }
        r.m_leaning += std::abs(frame[0] - frame[1]) > 300;
    }
    for (int side = 0; side < 2; ++side)
        r.m_rms[side] =
            r.m_frames ? std::sqrt(energy[side] / static_cast<double>(r.m_frames)) / 32767.0 : 0.0;
    return r;
}
bool Sounded(const GameRun& run, const std::string& what)
{
    return run.m_output.find("sound: first " + what) != std::string::npos;
}
} // namespace

// The run's sound recorded as the audio device plays it, in real time. The bot plays a shop with the
// largest crowd, fifty followers grabbing and delivering, through its end; the crowd lab's drag runs
// twenty followers into its hurdle and its fan, a pile-up of falls. In neither recording is one
// sample clipped; both speakers are heard and the world's sounds lean between them; and every sound
// of the moments a player notices played.
TEST(RecordedSound, RunsOfAFullCrowdAndAPileUpNeverClipAndSoundEveryMoment)
{
    TempDir dir;
    // The shipped data with a short clock, so that the shop ends soon.
    const std::filesystem::path data = dir.m_path / "data";
    std::filesystem::copy(AISLEMOB_DATA_DIR, data, std::filesystem::copy_options::recursive);
    {
        const std::filesystem::path main = data / "scenes/Main.json";
        nlohmann::json scene = nlohmann::json::parse(std::ifstream(main));
        bool set = false;
        for (nlohmann::json& object : scene["objects"])
            if (object.contains("components"))
                for (nlohmann::json& component : object["components"])
                    if (component["type"] == "GameManager")
                    {
                        component["m_initialTime"] = 12;
                        set = true;
                    }
        ASSERT_TRUE(set);
        std::ofstream(main) << scene.dump(1);
    }
    const std::filesystem::path save = dir.m_path / "save.db";
    {
        auto store = platform::KeyValueStore::OpenFile(save);
        store->SetInt("CurrentLevel", 1);
        store->SetInt("FTUE", 1);
        store->SetInt("explosion", 48); // the largest crowd
        store->SetInt("CROWDcompleted", 1);
    }
    const std::filesystem::path shopSound = dir.m_path / "shop.raw", report = dir.m_path / "report.json";
    const GameRun shop = RunGame({"--headless", "--fixed-dt", "--seed", "3", "--autoplay", "--data",
                                  data.string(), "--save", save.string(), "--frames", "1380",
                                  "--record-sound", shopSound.string(), "--report", report.string()});
    ASSERT_EQ(shop.m_status, 0) << shop.m_output;
    for (const char* moment : {"go", "grab", "countdown", "last seconds", "time's up", "tally step"})
        EXPECT_TRUE(Sounded(shop, moment)) << moment;
    EXPECT_TRUE(Sounded(shop, "shop complete") || Sounded(shop, "trip failed")) << "the trip's result";
    const nlohmann::json books = nlohmann::json::parse(std::ifstream(report));
    ASSERT_FALSE(books["levels"].empty());
    EXPECT_EQ(books["crowd"]["followers"].size(), 50u);
    EXPECT_GT(books["levels"][0]["deliveries"].get<int>(), 10) << "the crowd delivered";

    const std::filesystem::path labSound = dir.m_path / "lab.raw";
    const GameRun lab = RunGame(
        {"--headless", "--fixed-dt", "--seed", "1", "--scene", "crowd-lab", "--input",
         (std::filesystem::path(AISLEMOB_DATA_DIR) / "input/crowd-lab-drag.json").string(), "--reset-save",
         "--save", (dir.m_path / "lab.db").string(), "--frames", "720", "--record-sound", labSound.string()});
    ASSERT_EQ(lab.m_status, 0) << lab.m_output;
    EXPECT_TRUE(Sounded(lab, "fall"));

    for (const auto& [name, file, seconds] :
         {std::tuple{"shop", shopSound, 20.0}, std::tuple{"crowd lab", labSound, 10.0}})
    {
        const Recording r = Read(file);
        EXPECT_GT(static_cast<double>(r.m_frames), seconds * 44100.0) << name;
        EXPECT_EQ(r.m_clipped, 0) << name;
        for (int side = 0; side < 2; ++side)
            EXPECT_GT(r.m_rms[side], 0.01) << name << ", speaker " << side;
        EXPECT_GT(r.m_leaning, 500) << name << ": sounds of the world lean toward where they happen";
    }
}
