#pragma once

#include "platform/render/Material.h"
#include "sdk/BaseBehaviour.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace ZendriCore
{

// Gives objects that share a name key the materials of m_materials in turn, in the order in which
// they start; the count per key lives for the whole run, so reloading a level continues the cycle.
class RandomiseColour : public BaseBehaviour
{
public:
    static void Register(platform::TypeRegistry& registry);
    // The name key: the first 4 characters of a name of 6 or more, else the whole name.
    static std::string KeyOf(const std::string& name);

    std::vector<std::shared_ptr<const platform::render::Material>> m_materials;
    bool m_changeChildrenAsWell = false;

protected:
    void OnStart() override;

private:
    static std::map<std::string, int> s_countDict;
};

} // namespace ZendriCore
