#pragma once

#include <cstdint>
#include <memory>
#include <string>

class GameManager;
class FlockManager;
class RunRecorder;
namespace platform
{
class Engine;
}

namespace app
{

// The biggest shop (the multilevel one with the side room) with the largest crowd and a long clock,
// logic and physics, nothing drawn, the bot playing; started and warmed up until the crowd has
// delivered and carries more goods, so the frames that follow are the ones worth measuring.
struct ShopFrameRun
{
    std::unique_ptr<platform::Engine> m_engine;
    RunRecorder* m_recorder = nullptr;
    GameManager* m_manager = nullptr;
    FlockManager* m_flock = nullptr;
    int m_warmupFrames = 0;
    std::string m_error; // empty when the level started and the crowd delivered in its warm-up

    ShopFrameRun();
    ShopFrameRun(ShopFrameRun&&) noexcept;
    ~ShopFrameRun();
    int Deliveries() const;
    int Carried() const; // pawns with an item in a hand
};
ShopFrameRun StartShopFrames(uint32_t seed);

// Whole frames of the biggest shop (the multilevel one with the side room) with the largest crowd,
// logic and physics, nothing drawn, while the bot plays: the crowd runs, grabs, carries and
// delivers. The same measurement for the desktop build (build/ShopFrameTiming) and the page
// (?frame-timing), so the two can be set side by side.
struct ShopFrameTimes
{
    int m_frames = 0;
    double m_medianMs = 0.0;
    double m_meanMs = 0.0;
    int m_pawns = 0;
    double m_carryingAverage = 0.0;
    std::string m_error; // empty when the level ran as it should while frames were measured
};

ShopFrameTimes TimeShopFrames(int frames);
// The times as one line of JSON.
std::string ShopFrameTimesJson(const ShopFrameTimes& times);

} // namespace app
