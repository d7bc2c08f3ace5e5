/*
 * Converts a reported speed into distance over the current frame; a second report in the same
 * frame would count that frame's time twice.
 */
#include "game/crowd/SpeedRecorder.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

void SpeedRecorder::RecordSpeed(float speed)
{
    const float deltaTime = GetObject().GetEngine().GetTime().DeltaTime();
    m_ring.Record(deltaTime * speed, deltaTime);
}

void SpeedRecorder::Register(platform::TypeRegistry& registry)
{
    registry.Component<SpeedRecorder>("SpeedRecorder");
}
