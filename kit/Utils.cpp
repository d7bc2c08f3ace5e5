/*
 * Small stateless helpers that work only on their arguments.
 */
#include "kit/Utils.h"

#include <algorithm>
#include <cmath>

namespace ZendriGameplay
{

float Utils::UnwindAngle(float angle)
{
    // fmod is exact, so this matches stepping by 360 for every angle where stepping changes the
    // float at all; an infinite or NaN angle has no direction and comes back as NaN.
    angle = std::fmod(angle, 360.0f);
    // The remainder keeps the sign of the angle and lies within one turn of 0, so a single
    // correction is enough: 270 becomes -90, -190 becomes 170, and 540 leaves 180, which stays.
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle < -180.0f)
        angle += 360.0f;
    return angle;
}

float Utils::EvaluateLerpCurve(const std::vector<float>& keys, const std::vector<float>& values, float inKey)
{
    // Surplus keys or values are ignored. Two equal neighbouring keys can't satisfy the test
    // below, so their zero gap is never divided by. With keys 0 and 10 and values 2 and 7, key 4
    // gives 4.
    const size_t count = std::min(keys.size(), values.size());
    for (size_t i = 0; i + 1 < count; ++i)
        if (keys[i] <= inKey && inKey < keys[i + 1])
            return values[i] + (inKey - keys[i]) / (keys[i + 1] - keys[i]) * (values[i + 1] - values[i]);
    return 0.0f;
}

std::string Utils::OrdinalNumber(int number)
{
    const char* suffix = "th";
    if (number < 10 || number >= 20)
    {
        switch (number % 10)
        {
        case 1:
            suffix = "st";
            break;
        case 2:
            suffix = "nd";
            break;
        case 3:
            suffix = "rd";
            break;
        default:
            break;
        }
    }
    return std::to_string(number) + suffix;
}

float Utils::KeyInterpolate(float key, float minKey, float maxKey, float minValue, float maxValue)
{
    // Keys beyond either end get that end's value; key 15 between 10 and 20 gives 0.5, halfway
    // between the two values.
    const float t = std::clamp((key - minKey) / (maxKey - minKey), 0.0f, 1.0f);
    return minValue + (maxValue - minValue) * t;
}

glm::vec3 Utils::LimitMagnitude(const glm::vec3& vector, float maxMagnitude)
{
    const float length = glm::length(vector);
    // Shorter vectors pass unchanged, so with a limit of 0 or more a zero vector is never divided
    // by its length.
    if (length > maxMagnitude)
        return vector * (maxMagnitude / length);
    return vector;
}

glm::vec3 Utils::Lerp(const glm::vec3& a, const glm::vec3& b, float p)
{
    return a + (b - a) * p;
}

} // namespace ZendriGameplay
