/*
 * Slides the shop's front doors apart when the opening event arrives. The event only sets m_timer
 * to zero; OnUpdate then advances it to 1 and places the doors from their stored starting
 * positions, and at 1 it does nothing.
 */
#include "game/shop/FrontDoors.h"

#include "game/events/GameplayEvents.h"
#include "game/shop/ShopRules.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/data/Registration.h"

void FrontDoors::OnCreate()
{
    GameplayEvents::OpenFrontDoors.Subscribe(this, &FrontDoors::GameplayEvents_OpenFrontDoors);
    m_initialPositions.clear();
    // An empty door still gets an entry, so positions and doors share the same index.
    for (const platform::Ref<platform::Transform>& door : m_doors)
        m_initialPositions.push_back(door ? door->LocalPosition() : glm::vec3(0.0f));
}

void FrontDoors::OnDestroy()
{
    GameplayEvents::OpenFrontDoors.Unsubscribe(this, &FrontDoors::GameplayEvents_OpenFrontDoors);
}

void FrontDoors::GameplayEvents_OpenFrontDoors()
{
    m_timer = 0.0f;
}

void FrontDoors::OnUpdate(float deltaTime)
{
    // Tested before the timer advances, so the update that reaches 1 still puts the doors in their
    // final place.
    if (m_timer >= 1.0f)
        return;
    m_timer = ShopRules::NextDoorTimer(m_timer, deltaTime, m_openingDuration);
    const float s = ShopRules::DoorSlide(m_openingCurve.Evaluate(m_timer), m_openingDistance);
    // Each position is worked out from the stored start, so errors do not add up over frames. The
    // first door goes to -x, the second to +x; further doors stay put.
    for (size_t i = 0; i < 2 && i < m_doors.size() && i < m_initialPositions.size(); ++i)
        if (platform::Transform* door = m_doors[i].Get())
            door->SetLocalPosition(m_initialPositions[i] + glm::vec3(i == 0 ? -s : s, 0.0f, 0.0f));
}

void FrontDoors::Register(platform::TypeRegistry& registry)
{
    registry.Component<FrontDoors>("FrontDoors")
        .Field("m_doors", &FrontDoors::m_doors)
        .Field("m_openingDistance", &FrontDoors::m_openingDistance)
        .Field("m_openingDuration", &FrontDoors::m_openingDuration)
        .Field("m_openingCurve", &FrontDoors::m_openingCurve)
        .Operation("OpenFrontDoors", &FrontDoors::GameplayEvents_OpenFrontDoors);
}
