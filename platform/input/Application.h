#pragma once

namespace platform::input
{

// Settings of the running program that the game may change.
class Application
{
public:
    static constexpr int DEFAULT_FRAME_RATE = 60;

    // Frames per second the main loop paces itself to; 0 or less means the default.
    static int TargetFrameRate() { return s_targetFrameRate > 0 ? s_targetFrameRate : DEFAULT_FRAME_RATE; }
    static void SetTargetFrameRate(int framesPerSecond) { s_targetFrameRate = framesPerSecond; }

private:
    static inline int s_targetFrameRate = DEFAULT_FRAME_RATE;
};

} // namespace platform::input
