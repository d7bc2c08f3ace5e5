#include "platform/core/Random.h"

namespace platform
{

int Random::Range(int min, int max)
{
    if (max <= min)
        return min;
    // Own mapping rather than std::uniform_int_distribution, whose results differ between
    // standard libraries: a seed must give the same run everywhere.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    uint64_t draw = (static_cast<uint64_t>(m_engine()) << 32) | m_engine();
    return static_cast<int>(min + static_cast<int64_t>(draw % span));
}

float Random::Range(float min, float max)
{
    double unit = static_cast<double>(m_engine()) / static_cast<double>(std::mt19937::max());
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

} // namespace platform
