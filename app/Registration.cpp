#include "app/Registration.h"

#include "platform/data/Registration.h"

namespace app
{

void RegisterAllTypes(platform::TypeRegistry& registry)
{
    (void)registry;
}

} // namespace app
