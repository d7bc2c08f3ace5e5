#pragma once

#include <array>

// A minute of amounts (distances) in quarter-second buckets, for the recorders' average speeds.
// Bucket number b covers recorded time [b / 4, (b + 1) / 4) and lives in slot b mod MAX_BUCKETS.
class BucketRing
{
public:
    static constexpr int MAX_BUCKETS = 240;
    static constexpr float BUCKET_DURATION = 0.25f;
    static constexpr float MAX_DURATION_RECORDED = MAX_BUCKETS * BUCKET_DURATION;

    // Empties the buckets and starts again at bucket 0; the recorded time goes on.
    void Reset();
    // Adds one frame: the whole amount goes to the bucket current when the frame began.
    void Record(float amount, float deltaTime);
    // Amount per second over the completed buckets that cover the last `time` seconds.
    float AverageOverTime(float time) const;

    std::array<float, MAX_BUCKETS> m_buckets{};
    int m_bucketIndex = 0; // grows without wrapping
    float m_timeRecorded = 0.0f;
};
