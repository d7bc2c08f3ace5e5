// The broadphase's leaves reach ahead along each body's motion: whatever they reach, every pair of
// boxes whose bounds overlap must be in the pair cache after each step, for bodies that walk, stop,
// turn back, rest long enough to join the fixed set and start again, or jump.
#include "platform/physics/PhysicsBroadphase.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{

struct Box
{
    btVector3 m_centre;
    btVector3 m_half;
    btVector3 m_velocity; // per step
    btBroadphaseProxy* m_proxy = nullptr;
    btVector3 Min() const { return m_centre - m_half; }
    btVector3 Max() const { return m_centre + m_half; }
};

bool Overlap(const Box& a, const Box& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.Min()[i] > b.Max()[i] || b.Min()[i] > a.Max()[i])
            return false;
    return true;
}

TEST(PhysicsBroadphaseTest, EveryOverlapIsAPairWhateverTheBoxesDo)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    platform::PhysicsBroadphase broadphase;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-4.0f, 4.0f), size(0.05f, 0.5f), speed(-0.06f, 0.06f),
        chance(0.0f, 1.0f);

    std::vector<Box> boxes(80);
    for (size_t i = 0; i < boxes.size(); ++i)
    {
        Box& b = boxes[i];
        b.m_centre = btVector3(across(random), 0.5f * across(random), across(random));
        b.m_half = btVector3(size(random), size(random), size(random));
        b.m_velocity = i % 4 == 0 ? btVector3(0, 0, 0) : btVector3(speed(random), 0, speed(random));
        b.m_proxy = broadphase.createProxy(b.Min(), b.Max(), BOX_SHAPE_PROXYTYPE, &b, 1, -1, &dispatcher);
    }

    int checked = 0;
    for (int step = 0; step < 400; ++step)
    {
        for (size_t i = 0; i < boxes.size(); ++i)
        {
            Box& b = boxes[i];
            const float roll = chance(random);
            if (roll < 0.01f)
                b.m_velocity = -b.m_velocity; // turns back
            else if (roll < 0.02f)
                b.m_velocity = b.m_velocity.isZero() ? btVector3(speed(random), 0, speed(random))
                                                     : btVector3(0, 0, 0); // stops or starts
            if (roll > 0.997f)
                b.m_centre = btVector3(across(random), 0, across(random)); // jumps
            else if (b.m_velocity.isZero())
                continue; // at rest: its bounds are not refreshed, as in the world
            b.m_centre += b.m_velocity;
            // Keep them in the arena, so they keep meeting.
            for (int axis : {0, 2})
                if (std::abs(b.m_centre[axis]) > 4.0f)
                    b.m_velocity[axis] = -std::copysign(std::abs(b.m_velocity[axis]), b.m_centre[axis]);
            broadphase.setAabb(b.m_proxy, b.Min(), b.Max(), &dispatcher);
        }
        broadphase.calculateOverlappingPairs(&dispatcher);

        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                if (Overlap(boxes[i], boxes[j]))
                {
                    ++checked;
                    ASSERT_NE(cache->findPair(boxes[i].m_proxy, boxes[j].m_proxy), nullptr)
                        << "boxes " << i << " and " << j << " overlap at step " << step;
                }
    }
    EXPECT_GT(checked, 1000); // the boxes did meet

    for (Box& b : boxes)
        broadphase.destroyProxy(b.m_proxy, &dispatcher);
}

} // namespace
