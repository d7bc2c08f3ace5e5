/*
 * On start, picks one material from the list by a counter shared between objects with the same
 * name key, and puts it on the object's own mesh renderer or on the enabled ones among its
 * children.
 */
#include "sdk/RandomiseColour.h"

#include "platform/data/Registration.h"
#include "platform/render/MeshRenderer.h"

namespace ZendriCore
{

std::map<std::string, int> RandomiseColour::s_countDict;

void RandomiseColour::Register(platform::TypeRegistry& registry)
{
    registry.Component<RandomiseColour>("ZendriCore.RandomiseColour")
        .Field("m_materials", &RandomiseColour::m_materials)
        .Field("m_changeChildrenAsWell", &RandomiseColour::m_changeChildrenAsWell);
}

std::string RandomiseColour::KeyOf(const std::string& name)
{
    // "Cube12" has 6 characters and gives "Cube"; "Cube1" has 5 and stays whole, so the two count
    // separately.
    return name.size() >= 6 ? name.substr(0, 4) : name;
}

void RandomiseColour::OnStart()
{
    // The modulo below needs a non-empty list.
    if (m_materials.empty())
        return;
    int& count = s_countDict[KeyOf(GetObject().Name())];
    // With three materials, counts 0, 1, 2, 3 pick entries 0, 1, 2, 0.
    const auto& material = m_materials[static_cast<size_t>(count) % m_materials.size()];
    if (m_changeChildrenAsWell)
    {
        for (platform::render::MeshRenderer* r :
             GetObject().GetComponentsInChildren<platform::render::MeshRenderer>())
            if (r->IsEnabled())
                r->SetMaterial(material);
    }
    else if (auto* r = GetObject().GetComponent<platform::render::MeshRenderer>())
    {
        r->SetMaterial(material);
    }
    ++count;
}

} // namespace ZendriCore
