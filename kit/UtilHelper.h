#pragma once

#include "platform/core/Engine.h"

#include <chrono>
#include <utility>
#include <vector>

namespace ZendriGameplay
{

class UtilHelper
{
public:
    UtilHelper() = delete;

    // Every element leaves its place and the order is one cycle through all positions. The engine's
    // generator is reseeded from the clock's milliseconds, so there are only 1000 possible orders.
    template <class T> static void Shuffle(std::vector<T>& list)
    {
        if (list.empty())
            return;
        platform::Random& random = platform::Engine::Current().GetRandom();
        random.Seed(ClockMilliseconds());
        for (int i = static_cast<int>(list.size()) - 1; i >= 1; --i)
        {
            const int j = random.Range(0, i);
            using std::swap;
            swap(list[i], list[j]);
        }
    }

private:
    static uint32_t ClockMilliseconds()
    {
        // Zone offsets are whole minutes, so the millisecond part of local and universal time agree.
        const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000);
    }
};

} // namespace ZendriGameplay
