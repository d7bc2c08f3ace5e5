/*
 * Adds each enclosing record's place to the front of a load fault as it passes outward, and
 * rejects objects that hold keys outside a given list.
 */
#include "platform/animation/RecordReader.h"

#include <algorithm>

namespace platform::animation::detail
{

void Rethrow(const LoadError& error, const std::string& where)
{
    // The message is "<file>[: object …][: field …]: <problem>"; keep the problem, put where before it.
    std::string prefix = error.File();
    if (!error.ObjectPath().empty())
        prefix += ": object \"" + error.ObjectPath() + "\"";
    if (!error.Field().empty())
        prefix += ": field \"" + error.Field() + "\"";
    prefix += ": ";
    std::string problem = error.what();
    // Without this the file prefix would pile up at each level. "expected a string" rethrown with
    // "to", then "transitions[0]", becomes "transitions[0]: to: expected a string". A message that
    // lacks the prefix is kept whole.
    if (problem.rfind(prefix, 0) == 0)
        problem.erase(0, prefix.size());
    throw LoadError(error.File(), error.ObjectPath(), error.Field(), where + ": " + problem);
}

void ExpectKeys(const nlohmann::json& j, LoadContext& ctx, std::initializer_list<std::string_view> keys,
                std::string_view what)
{
    if (!j.is_object())
        ctx.Fail("expected " + std::string(what) + " written as a JSON object");
    for (auto& [key, value] : j.items())
        if (std::find(keys.begin(), keys.end(), key) == keys.end())
            ctx.Fail("unknown key \"" + key + "\" in " + std::string(what));
}

} // namespace platform::animation::detail
