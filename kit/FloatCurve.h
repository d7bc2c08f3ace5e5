#pragma once

#include "platform/data/TypeRegistry.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace ZendriGameplay
{

// A number along a key range (easing and width curves). Between two keys the curve is a cubic
// Hermite piece whose end slopes are the keys' own, or the straight line's slope where a key gives
// none; so keys without slopes make a polyline. Before the first key and after the last the nearest
// key holds; with no keys the curve is 0.
//
// In data: "linear" (0 to 1), "easeInOut", a number (constant), or ascending keys
// [[time, value], [time, value, inSlope, outSlope], ...].
class FloatCurve
{
public:
    struct Key
    {
        float m_time = 0.0f;
        float m_value = 0.0f;
        float m_inSlope = 0.0f;
        float m_outSlope = 0.0f;
        bool m_hasSlopes = false;
    };

    FloatCurve() = default;
    explicit FloatCurve(std::vector<Key> keys) : m_keys(std::move(keys)) {}

    static FloatCurve Linear();
    static FloatCurve EaseInOut();
    static FloatCurve Constant(float value);

    float Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return m_keys; }

private:
    std::vector<Key> m_keys; // ascending times
};

} // namespace ZendriGameplay

namespace platform
{
template <> struct Codec<ZendriGameplay::FloatCurve>
{
    static void Read(const nlohmann::json& j, ZendriGameplay::FloatCurve& out, LoadContext& ctx);
};
} // namespace platform
