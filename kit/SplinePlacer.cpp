/*
 * Copies a template along a spline at even steps of t as the component starts, each copy under the
 * placer's transform and, if asked, turned along the path. A missing spline or template is logged
 * and nothing is placed.
 */
#include "kit/SplinePlacer.h"

#include "kit/Facing.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void SplinePlacer::Register(platform::TypeRegistry& registry)
{
    registry.Component<SplinePlacer>("ZendriGameplay.SplinePlacer")
        .Field("m_spline", &SplinePlacer::m_spline)
        .Field("m_density", &SplinePlacer::m_density)
        .Field("m_objectToSpawn", &SplinePlacer::m_objectToSpawn)
        .Field("m_faceDirection", &SplinePlacer::m_faceDirection)
        .Field("m_rotationDirection", &SplinePlacer::m_rotationDirection);
}

// Taken from the placer's own transform, so the copies share one up vector however the path turns.
glm::vec3 SplinePlacer::UpDirection() const
{
    return Facing::Along(GetTransform(), m_rotationDirection);
}

void SplinePlacer::OnStart()
{
    Spline* spline = m_spline.Get();
    if (!spline)
    {
        platform::Log::Line("SplinePlacer on \"" + GetName() + "\": Spline is null");
        return;
    }
    if (!m_objectToSpawn)
    {
        platform::Log::Line("SplinePlacer on \"" + GetName() + "\": Object to spawn on spline is null");
        return;
    }
    platform::Engine& engine = GetObject().GetEngine();
    const float step = 1.0f / m_density;
    float t = 0.0f;
    // t stops short of 1: a density of 3 gives 0, 1/3 and 2/3, and 2.5 also gives three copies, at
    // 0, 0.4 and 0.8. Zero or less places none.
    for (int k = 0; static_cast<float>(k) < m_density; ++k, t += step)
    {
        platform::Object* copy = engine.Instantiate(*m_objectToSpawn, spline->GetPoint(t),
                                                    glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &GetTransform());
        if (copy && m_faceDirection)
            // Along the path where the copy stands, in the space its position was given in.
            copy->GetTransform().SetRotation(Facing::LookRotation(spline->GetDirection(t), UpDirection()));
    }
}

} // namespace ZendriGameplay
