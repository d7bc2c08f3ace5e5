#pragma once

#include <string>

namespace app
{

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
