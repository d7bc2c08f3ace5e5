#pragma once

#include "game/crowd/BucketRing.h"
#include "platform/core/Component.h"

namespace platform
{
class TypeRegistry;
}

// Integrates the speed its owner reports once a frame, for the recent average of it.
class SpeedRecorder : public platform::Component
{
public:
    static constexpr int MAX_BUCKETS = BucketRing::MAX_BUCKETS;
    static constexpr float BUCKET_DURATION = BucketRing::BUCKET_DURATION;
    static constexpr float MAX_DURATION_RECORDED = BucketRing::MAX_DURATION_RECORDED;

    // To be called once a frame with the frame's step; the speed counts for the whole of it.
    void RecordSpeed(float speed, float deltaTime);
    float AverageSpeedOverTime(float time) const { return m_ring.AverageOverTime(time); }

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnEnable() override { m_ring.Reset(); }

private:
    BucketRing m_ring;
};
