/*
 * Runs the movements collected at creation one after another. PlayNext steps the index and starts
 * that movement with a callback; the callback hands the leftover time to Carry, which stores it in
 * m_timeOffset and calls PlayNext again, so the chain drives itself. Play may pass over several
 * movements before it starts one, because the stored time can be longer than a single movement.
 */
#include "kit/Pattern.h"

#include "kit/PatternMovement.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void Pattern::Register(platform::TypeRegistry& registry)
{
    registry.Component<Pattern>("ZendriGameplay.Pattern")
        .Field("m_speedMultiplier", &Pattern::m_speedMultiplier)
        .Field("m_timeOffset", &Pattern::m_timeOffset)
        .Field("m_pingpong", &Pattern::m_pingpong)
        .Field("m_playOnStart", &Pattern::m_playOnStart)
        .Operation("PlayPattern", &Pattern::PlayPattern)
        .Operation("StopPattern", &Pattern::StopPattern);
}

void Pattern::OnCreate()
{
    m_movements.clear();
    for (PatternMovement* movement : GetObject().GetComponents<PatternMovement>())
        m_movements.emplace_back(movement);
}

void Pattern::OnStart()
{
    if (m_playOnStart)
        PlayNext();
}

void Pattern::PlayPattern()
{
    PlayNext();
}

void Pattern::StopPattern()
{
    // The index stays where it is, so a later PlayPattern starts the following movement and does
    // not resume this one.
    if (PatternMovement* movement = CurrentMovement())
        movement->Stop(false);
}

PatternMovement* Pattern::CurrentMovement() const
{
    // Before the first step the index is -1, which counts as no movement.
    if (m_current < 0 || m_current >= static_cast<int32_t>(m_movements.size()))
        return nullptr;
    return m_movements[m_current].Get();
}

void Pattern::PlayNext()
{
    if (m_movements.empty())
        return;
    Step();
    Play();
}

void Pattern::Step()
{
    const int32_t count = static_cast<int32_t>(m_movements.size());
    // With three movements and ping-pong the order is 0, 1, 2, 2, 1, 0, 0, 1: an end movement is
    // played in both directions before the index moves on. Without ping-pong the index wraps from
    // 2 to 0.
    m_current += m_backWards ? -1 : 1;
    if (m_current < 0)
    {
        m_current = 0;
        m_backWards = false;
    }
    else if (m_current >= count)
    {
        if (m_pingpong)
        {
            m_backWards = true;
            m_current = count - 1;
        }
        else
            m_current = 0;
    }
}

void Pattern::Play()
{
    // Without any time to play the carry-over could never be used up.
    float cycle = 0.0f;
    // Negative durations count as zero, so they cannot cancel out a real one in the sum.
    for (const auto& ref : m_movements)
        if (const PatternMovement* movement = ref.Get())
            cycle += movement->Duration() > 0.0f ? movement->Duration() : 0.0f;
    if (cycle <= 0.0f)
    {
        platform::Log::Line("Pattern on \"" + GetName() + "\": no movement with a duration to play");
        return;
    }
    // A carry-over may span several movements; every pass uses up one movement's duration.
    for (;;)
    {
        PatternMovement* movement = CurrentMovement();
        // Skipping cannot go on forever, as the sum above has shown that at least one movement has
        // a duration.
        if (!movement || movement->Duration() <= 0.0f)
        {
            Step();
            continue;
        }
        const float offset = m_timeOffset;
        const float duration = movement->Duration();
        if (offset < 0.0f)
        {
            // Replays this movement with the raised offset, whichever way the pattern runs.
            m_timeOffset = offset + duration;
            // Moves one place against the running direction so that Step lands on the same
            // movement again. An offset of -0.5 with a duration of 2 thus starts it at 1.5.
            m_current += m_backWards ? 1 : -1;
            Step();
            continue;
        }
        // With durations of 1 and 2, an offset of 2.5 uses up the first movement and starts the
        // second at 1.5.
        if (offset >= duration)
        {
            m_timeOffset = offset - duration;
            Step();
            continue;
        }
        // The callback holds a Ref because the pattern may be gone by the time the movement ends.
        platform::Ref<Pattern> self(this);
        auto done = [self](float leftover)
        {
            if (Pattern* pattern = self.Get())
                pattern->Carry(leftover);
        };
        if (m_backWards)
            movement->PlayBackwards(done, m_timeOffset, m_speedMultiplier);
        else
            movement->Play(done, m_timeOffset, m_speedMultiplier);
        // Started from another movement's update: if this one has yet to update in this frame, that
        // update must not add the frame's time again.
        if (m_carrying && !movement->HasUpdatedThisFrame())
            movement->HoldThisFrame();
        return;
    }
}

void Pattern::Carry(float leftover)
{
    // Overwrites the offset set in data, which therefore affects only starts before the first
    // carry-over.
    m_timeOffset = leftover;
    // Play reads this flag during the call below, so it must be raised before PlayNext and lowered
    // after it; otherwise a later start from outside would be taken for a carry-over.
    m_carrying = true;
    PlayNext();
    m_carrying = false;
}

} // namespace ZendriGameplay
