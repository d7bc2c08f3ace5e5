#pragma once

#include "game/crowd/BucketRing.h"
#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

// Records how far its own object moves each frame, for its recent average speed.
class MovementRecorder : public platform::Component
{
public:
    static constexpr int MAX_BUCKETS = BucketRing::MAX_BUCKETS;
    static constexpr float BUCKET_DURATION = BucketRing::BUCKET_DURATION;
    static constexpr float MAX_DURATION_RECORDED = BucketRing::MAX_DURATION_RECORDED;

    // Units per second over the last `time` seconds of completed quarter seconds.
    float AverageSpeedOverTime(float time) const { return m_ring.AverageOverTime(time); }

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnEnable() override;
    void OnUpdate(float deltaTime) override;

private:
    BucketRing m_ring;
    glm::vec3 m_lastPosition{0.0f};
};
