#include "game/crowd/BucketRing.h"

void BucketRing::Reset()
{
    m_buckets.fill(0.0f);
    m_bucketIndex = 0;
}

void BucketRing::Record(float amount, float deltaTime)
{
    m_buckets[m_bucketIndex % MAX_BUCKETS] += amount;
    m_timeRecorded += deltaTime;
    const int reached = static_cast<int>(m_timeRecorded / BUCKET_DURATION);
    // Only the bucket that becomes current is cleared; a long frame leaves the ones it skips as they were.
    if (m_bucketIndex < reached)
    {
        m_bucketIndex = reached;
        m_buckets[reached % MAX_BUCKETS] = 0.0f;
    }
}

float BucketRing::AverageOverTime(float time) const
{
    const float wanted = time / BUCKET_DURATION;
    if (!(wanted > -1.0f))
        return 0.0f;
    // The bucket being filled is left out, so at most MAX_BUCKETS - 1 complete ones exist.
    const int asked = wanted < MAX_BUCKETS - 1 ? static_cast<int>(wanted) + 1 : MAX_BUCKETS - 1;
    const int used = m_bucketIndex < asked ? m_bucketIndex : asked;
    if (used <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int b = m_bucketIndex - used; b < m_bucketIndex; ++b)
        sum += m_buckets[b % MAX_BUCKETS];
    return sum / (used * BUCKET_DURATION);
}
