/*
 * Reads a timed action from its JSON object: the time must be there, the bindings may be left out
 * and then stay as they were in the target, and a key besides these two is reported as a failure.
 */
#include "kit/TimedAction.h"

#include "platform/data/FieldCodec.h"

namespace platform
{

void Codec<ZendriGameplay::TimedAction>::Read(const nlohmann::json& j, ZendriGameplay::TimedAction& out,
                                              LoadContext& ctx)
{
    if (!j.is_object() || !j.contains("time"))
        ctx.Fail("a timed action is {\"time\": seconds, \"action\": [bindings]}");
    for (auto& [key, value] : j.items())
    {
        if (key == "time")
            Codec<int>::Read(value, out.time, ctx);
        else if (key == "action")
            Codec<std::vector<Binding>>::Read(value, out.action, ctx);
        else
            ctx.Fail("unknown key \"" + key + "\" in a timed action");
    }
}

} // namespace platform
