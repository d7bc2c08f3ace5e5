#include "TestEngine.h"
#include "game/crowd/BucketRing.h"
#include "game/crowd/MovementRecorder.h"
#include "game/crowd/SpeedRecorder.h"

#include <gtest/gtest.h>

namespace
{
// With 64 frames a second a quarter second is exactly 16 frames and every sum is exact in floats.
constexpr double EXACT_FRAME = 1.0 / 64.0;
constexpr int FRAMES_PER_BUCKET = 16;

struct Recorders : ::testing::Test
{
    TestEngine m_engine;
    SpeedRecorder* m_speed = nullptr;

    void SetUp() override { m_speed = m_engine->CreateObject("Pawn")->AddComponent<SpeedRecorder>(); }
    // One frame, then the owner reports its speed for it with the frame's step.
    void Feed(float speed, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_engine->RunFrame();
            m_speed->RecordSpeed(speed, m_engine->GetTime().DeltaTime());
        }
    }
};
} // namespace

TEST_F(Recorders, NothingIsReportedUntilTheFirstQuarterSecondIsComplete)
{
    m_engine->SetFrameTime(EXACT_FRAME);
    Feed(5.0f, FRAMES_PER_BUCKET - 1);
    for (float window : {0.0f, 1.0f, 60.0f})
        EXPECT_EQ(m_speed->AverageSpeedOverTime(window), 0.0f) << "window " << window;
    Feed(5.0f, 1);
    EXPECT_FLOAT_EQ(m_speed->AverageSpeedOverTime(0.0f), 5.0f);
    EXPECT_FLOAT_EQ(m_speed->AverageSpeedOverTime(60.0f), 5.0f);
}

TEST_F(Recorders, AConstantSpeedAtSixtyFramesASecondAveragesToItselfInEveryWindow)
{
    Feed(3.0f, 70 * 60);
    // Float time puts a frame now and then into the neighbouring bucket: at most one frame per window.
    for (auto [window, buckets] : {std::pair{0.0f, 1}, {1.0f, 5}, {5.0f, 21}, {30.0f, 121}, {60.0f, 239}})
        EXPECT_NEAR(m_speed->AverageSpeedOverTime(window), 3.0f, 3.0f / (15.0f * buckets) + 1e-4f)
            << "window " << window;
}

TEST_F(Recorders, TheWindowCoversCompletedBucketsUpToLessThanAMinuteAndTheRingWraps)
{
    m_engine->SetFrameTime(EXACT_FRAME);
    // Bucket b is fed the speed b + 1, so the last k of B buckets average B - (k - 1) / 2.
    for (int bucket = 0; bucket < 20; ++bucket)
        Feed(static_cast<float>(bucket + 1), FRAMES_PER_BUCKET);
    EXPECT_FLOAT_EQ(m_speed->AverageSpeedOverTime(60.0f), 10.5f) << "only the 20 completed buckets count";

    for (int bucket = 20; bucket < 280; ++bucket)
        Feed(static_cast<float>(bucket + 1), FRAMES_PER_BUCKET);
    const std::pair<float, float> cases[] = {
        {0.0f, 280.0f},    // the last completed bucket
        {0.1f, 280.0f},    // still one bucket
        {0.25f, 279.5f},   // two
        {5.0f, 270.0f},    // 21 buckets: 5.25 s
        {59.4f, 161.5f},   // 238 buckets
        {60.0f, 161.0f},   // 239 buckets, the most there are
        {1000.0f, 161.0f}, //
        {-2.0f, 0.0f},     // asks for no bucket at all
    };
    for (auto [window, expected] : cases)
        EXPECT_FLOAT_EQ(m_speed->AverageSpeedOverTime(window), expected) << "window " << window;
}

TEST(BucketRing, ALongFrameClearsOnlyTheBucketItLandsIn)
{
    BucketRing full;
    full.Reset();
    for (int bucket = 0; bucket < BucketRing::MAX_BUCKETS; ++bucket)
        full.Record(1.0f, BucketRing::BUCKET_DURATION);
    full.Record(2.0f, 0.5f);
    // Bucket 241 was skipped and still holds what bucket 1 held a minute ago.
    EXPECT_FLOAT_EQ(full.AverageOverTime(0.25f), (1.0f + 2.0f) / 0.5f);
}

TEST_F(Recorders, ReEnablingForgetsTheBucketsButKeepsTheClock)
{
    m_engine->SetFrameTime(EXACT_FRAME);
    Feed(2.0f, 8 * 64);
    m_speed->SetEnabled(false);
    m_speed->SetEnabled(true);
    Feed(3.0f, 1);
    // The clock says bucket 32, so the first frame's amount sits in bucket 0 among 31 empty ones.
    EXPECT_FLOAT_EQ(m_speed->AverageSpeedOverTime(5.0f), 0.0f);
    EXPECT_FLOAT_EQ(m_speed->AverageSpeedOverTime(60.0f), (3.0f / 64.0f) / (32 * 0.25f));
}

TEST_F(Recorders, MovementRecorderMeasuresTheDistanceItsObjectMovesOnAllAxes)
{
    m_engine->SetFrameTime(EXACT_FRAME);
    platform::Object* item = m_engine->CreateObject("Item");
    item->GetTransform().SetPosition({100.0f, 0.0f, 0.0f});
    auto* moving = item->AddComponent<MovementRecorder>();

    // 6 units a second along (2, -1, 2) / 3.
    const glm::vec3 step = glm::vec3(2.0f, -1.0f, 2.0f) / 3.0f * 6.0f * static_cast<float>(EXACT_FRAME);
    for (int frame = 0; frame < 2 * 64; ++frame)
    {
        item->GetTransform().SetPosition(item->GetTransform().Position() + step);
        m_engine->RunFrame();
    }
    // The place it had when the recorder was added is where measuring starts.
    EXPECT_NEAR(moving->AverageSpeedOverTime(60.0f), 6.0f, 1e-3f);
    EXPECT_NEAR(moving->AverageSpeedOverTime(0.0f), 6.0f, 1e-3f);
}
