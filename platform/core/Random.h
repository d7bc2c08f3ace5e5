#pragma once

#include <cstdint>
#include <random>

namespace platform
{

// The one seeded random generator of the engine; the same seed gives the same run.
class Random
{
public:
    explicit Random(uint32_t seed = 0) : m_engine(seed) {}
    void Seed(uint32_t seed) { m_engine.seed(seed); }
    // An integer in [min, max); min when the range is empty.
    int Range(int min, int max);
    // A float in [min, max].
    float Range(float min, float max);
    // A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 m_engine;
};

} // namespace platform
