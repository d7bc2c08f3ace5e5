#include "app/Systems.h"

#include "platform/core/Engine.h"

namespace app
{

void AddEngineSystems(platform::Engine& engine, const Options& options)
{
    // One line per system, in the order they take part in each phase.
    (void)engine;
    (void)options;
}

} // namespace app
