#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ZendriGameplay
{

// Angle, curve, interpolation and vector helpers.
class Utils
{
public:
    Utils() = delete;

    // Degrees brought into [-180, 180] in bounded time; both ends are kept as they are. An infinite
    // or NaN angle gives NaN (callers keep their previous heading).
    static float UnwindAngle(float angle);
    // Piecewise-linear lookup over ascending keys; 0 below the first key and from the last key on.
    static float EvaluateLerpCurve(const std::vector<float>& keys, const std::vector<float>& values,
                                   float inKey);
    // "1st", "2nd", "3rd", "11th", "21st", ...
    static std::string OrdinalNumber(int number);
    static float KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue);
    static glm::vec3 LimitMagnitude(const glm::vec3& vector, float maxMagnitude);
    // Not clamped: p outside [0, 1] extrapolates.
    static glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float p);
};

} // namespace ZendriGameplay
