#pragma once

namespace ZendriGameplay
{

// Maps a value from one range onto another.
class MathHelper
{
public:
    MathHelper() = delete;

    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax)
    {
        return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
    }
    // Kept between outMin and outMax, whichever of them is the larger.
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax)
    {
        const float mapped = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
        const float low = outMin < outMax ? outMin : outMax;
        const float high = outMin < outMax ? outMax : outMin;
        return mapped < low ? low : (mapped > high ? high : mapped);
    }
};

} // namespace ZendriGameplay
