#pragma once

#include "platform/data/Binding.h"
#include "platform/data/TypeRegistry.h"

#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace ZendriGameplay
{

// Actions set in data for one whole second of a clock, written {"time": 10, "action": [bindings]}.
struct TimedAction
{
    int time = 0;
    std::vector<platform::Binding> action;
};

} // namespace ZendriGameplay

namespace platform
{
template <> struct Codec<ZendriGameplay::TimedAction>
{
    static void Read(const nlohmann::json& j, ZendriGameplay::TimedAction& out, LoadContext& ctx);
};
} // namespace platform
