#include "game/flow/Chunk.h"

#include "game/flow/ScenarioManager.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void Chunk::OnCreate()
{
    // A level scene loaded without the loader (a lab, a test) stays where it is.
    ScenarioManager* scenarios = ScenarioManager::Existing();
    if (!scenarios)
        return;
    GetTransform().SetPosition(ScenarioManager::NextChunkPosition());
    scenarios->RegisterChunk(*this);
}

void Chunk::Register(platform::TypeRegistry& registry)
{
    registry.Component<Chunk>("ZendriGameplay.Chunk")
        .Field("m_endPoint", &Chunk::m_endPoint)
        .Field("m_guideLineOffset", &Chunk::m_guideLineOffset)
        .Field("m_drawGuideLines", &Chunk::m_drawGuideLines);
}

} // namespace ZendriGameplay
