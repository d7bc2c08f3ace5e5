#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class Object;
class Transform;
class TypeRegistry;
} // namespace platform

// What the truck has been given, in its bin: beside the truck zone, a copy of the look of every item
// that lands there settles on one of the bin's piles (m_piles, points of the bin's floor in its space,
// taken in turn), until a pile would rise over m_maxHeight. The items themselves wait hidden for the
// tally, as before; the copies ride away with the truck.
class BinLoad : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);

    int Loaded() const { return m_loaded; }

    platform::Ref<platform::Transform> m_bin;
    std::vector<glm::vec3> m_piles;
    float m_maxHeight = 0.8f;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void GameplayEvents_DeliveryLanded(platform::Object& item, int value);

    std::vector<float> m_heights; // how high each pile stands
    int m_loaded = 0;
};
