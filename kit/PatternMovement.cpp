/*
 * Runs a timer from OnUpdate and turns it into a rotation, scale, position or spline pose on the
 * moved transform. Play and PlayBackwards arm a run through Begin; OnUpdate then advances the
 * timer, has Apply write the pose and, at the end of a pass, either repeats or stops and calls the
 * callback. The registered fields describe a run, while m_timer, m_currentLoops and
 * m_internalReversed hold its progress, so a changed m_loops takes effect at the next Begin or
 * Stop, but a changed m_duration at the next update.
 */
#include "kit/PatternMovement.h"

#include "kit/Facing.h"
#include "kit/Pattern.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <algorithm>
#include <glm/gtx/euler_angles.hpp>

namespace ZendriGameplay
{

void PatternMovement::Register(platform::TypeRegistry& registry)
{
    registry.Enum<TYPE>({{"DELAY", TYPE::DELAY},
                         {"ROTATION", TYPE::ROTATION},
                         {"SCALE", TYPE::SCALE},
                         {"POSITION", TYPE::POSITION},
                         {"SPLINE", TYPE::SPLINE}});
    registry.Component<PatternMovement>("ZendriGameplay.PatternMovement")
        .Field("m_type", &PatternMovement::m_type)
        .Field("m_initial", &PatternMovement::m_initial)
        .Field("m_end", &PatternMovement::m_end)
        .Field("m_pingpong", &PatternMovement::m_pingpong)
        .Field("m_reversed", &PatternMovement::m_reversed)
        .Field("m_duration", &PatternMovement::m_duration)
        .Field("m_loops", &PatternMovement::m_loops)
        .Field("m_curve", &PatternMovement::m_curve)
        .Field("m_initialTime", &PatternMovement::m_initialTime)
        .Field("m_timeOffset", &PatternMovement::m_timeOffset)
        .Field("m_playAtStart", &PatternMovement::m_playAtStart)
        .Field("m_spline", &PatternMovement::m_spline)
        .Field("m_rotationDirectionVector", &PatternMovement::m_rotationDirectionVector)
        .Field("m_orientateToSplineDirection", &PatternMovement::m_orientateToSplineDirection)
        .Field("m_directionColour", &PatternMovement::m_directionColour)
        .Operation("Start", &PatternMovement::Start)
        .Operation("Pause", &PatternMovement::Pause)
        .Operation("Stop", &PatternMovement::Stop)
        .Operation("GrabRotationInitial", &PatternMovement::GrabRotationInitial)
        .Operation("GrabRotationEnd", &PatternMovement::GrabRotationEnd)
        .Operation("GrabScaleInitial", &PatternMovement::GrabScaleInitial)
        .Operation("GrabScaleEnd", &PatternMovement::GrabScaleEnd);
}

void PatternMovement::OnCreate()
{
    // A pattern on the same object drives this movement itself.
    if (GetObject().GetComponent<Pattern>())
    {
        // Start reads this flag, so clearing it keeps the movement idle until it is played. Zero
        // loops matter as well: a negative count would never reach the callback.
        m_playAtStart = false;
        m_loops = 0;
        m_timeOffset = 0.0f;
        m_pingpong = false;
    }
}

void PatternMovement::OnStart()
{
    Start();
}

void PatternMovement::Start()
{
    if (m_playAtStart)
        Play(nullptr, m_timeOffset, 1.0f);
}

// Falls back to the component's own transform when no target is set or the reference gives none.
platform::Transform& PatternMovement::Moved() const
{
    platform::Transform* target = m_MovementTransform.Get();
    return target ? *target : GetTransform();
}

void PatternMovement::SetMovementTarget(platform::Transform* trans)
{
    m_MovementTransform = trans;
}

uint64_t PatternMovement::FrameCount() const
{
    return GetObject().GetEngine().GetTime().FrameCount();
}

// Arms a run from its beginning. A run still in progress is replaced and its callback dropped
// without being called.
void PatternMovement::Begin(Callback callback, bool reversed, float timeOffset, float speedMultiplier)
{
    m_callback = std::move(callback);
    m_active = true;
    m_internalReversed = reversed;
    m_currentLoops = m_loops;
    // The offset shortens the first pass only: with m_duration 2, m_initialTime 0.5 and an offset
    // of 0.25 the timer starts at 0.75 and ends at 2.5, while a repeat starts again from 0.5.
    m_timer = m_initialTime + timeOffset;
    m_speedMultiplier = speedMultiplier;
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier)
{
    Begin(std::move(callback), m_reversed, timeOffset, speedMultiplier);
}

void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier)
{
    // Backwards is relative to m_reversed, so a movement already set to reversed runs from
    // m_initial to m_end here.
    Begin(std::move(callback), !m_reversed, timeOffset, speedMultiplier);
}

// Leaves the timer, loop count and callback as they are. Play does not resume from them, since
// Begin sets them anew.
void PatternMovement::Pause()
{
    m_active = false;
}

// Ends the run without calling its callback. With reset false the transform stays where the run
// left it.
void PatternMovement::Stop(bool reset)
{
    m_active = false;
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset)
        return;
    platform::Transform& moved = Moved();
    switch (m_type)
    {
    case TYPE::ROTATION:
        moved.SetLocalRotation(platform::detail::EulerDegrees(m_initial));
        break;
    case TYPE::SCALE:
        moved.SetLocalScale(m_initial);
        break;
    case TYPE::POSITION:
        moved.SetLocalPosition(m_initial);
        break;
    case TYPE::SPLINE:
        if (const Spline* spline = m_spline.Get())
        {
            moved.SetLocalPosition(spline->GetPoint(0.0f));
            moved.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        break;
    case TYPE::DELAY:
        break;
    }
}

void PatternMovement::HoldThisFrame()
{
    // OnUpdate compares this number with the current frame, so the hold expires by itself once the
    // frame count moves on.
    m_holdFrame = FrameCount();
}

bool PatternMovement::HasUpdatedThisFrame() const
{
    return m_lastUpdateFrame == FrameCount();
}

glm::vec3 PatternMovement::GetValue(float r) const
{
    const float c = std::clamp(m_curve.Evaluate(r), 0.0f, 1.0f);
    // Reversal swaps the ends instead of turning r round, so the easing still starts at the
    // curve's beginning. From 2 to 10 with a curve value of 0.25, a forward run gives 4 and a
    // reversed one 8. The clamp above cuts off a curve that overshoots.
    const glm::vec3& from = m_internalReversed ? m_end : m_initial;
    const glm::vec3& to = m_internalReversed ? m_initial : m_end;
    return from + (to - from) * c;
}

void PatternMovement::OnUpdate(float deltaTime)
{
    const uint64_t frame = FrameCount();
    // Stamped before the m_active test, so HasUpdatedThisFrame tells that this update has had its
    // turn, not that anything moved.
    m_lastUpdateFrame = frame;
    if (!m_active)
        return;
    // The timer begins at m_initialTime, so the end is pushed back by the same amount and a pass
    // still lasts m_duration.
    const float end = m_duration + m_initialTime;
    if (m_timer < end)
    {
        if (m_holdFrame != frame)
            m_timer += deltaTime * m_speedMultiplier;
        float t = m_timer;
        // With m_duration 2 and m_initialTime 0.5 the timer runs from 0.5 to 2.5: at 2.2 the pose
        // is that of 0.2, and the pass closes at 0.5, where it started.
        if (t > m_duration && m_initialTime > 0.0f)
            t -= m_duration; // the start phase wraps round to where the run began
        Apply(t);
    }
    // Tested again after the timer has advanced, so a pass that finishes in this frame is closed
    // in this frame, after its last pose was written.
    if (m_timer < end)
        return;
    // The count is of repeats, not passes: m_loops 2 plays three times. A negative count is never
    // lowered and so never runs out.
    if (m_currentLoops != 0)
    {
        if (m_currentLoops > 0)
            --m_currentLoops;
        // The overrun is carried into the next pass to keep repeats in step: with an end of 2 and
        // no start phase, a timer of 2.1 continues from 0.1.
        m_timer = m_timer - end + m_initialTime;
        if (m_pingpong)
            m_internalReversed = !m_internalReversed;
        return;
    }
    // Cleared before the callback runs; done afterwards, it would switch off a run that the
    // callback had just started.
    m_active = false;
    // The callback may play this movement again, which replaces m_callback while it runs.
    Callback done = std::move(m_callback);
    m_callback = nullptr;
    // The overrun lets a follow-up movement start that much further on, for instance by passing it
    // as timeOffset.
    if (done)
        done(m_timer - end);
}

void PatternMovement::Apply(float t)
{
    if (m_type == TYPE::DELAY)
        return;
    // A zero duration has no middle: it is at its end at once.
    const float r = m_duration > 0.0f ? std::min(t / m_duration, 1.0f) : 1.0f;
    platform::Transform& moved = Moved();
    switch (m_type)
    {
    case TYPE::ROTATION:
        // Angles are blended, not rotations, so 0 to 360 degrees is a full turn.
        moved.SetLocalRotation(platform::detail::EulerDegrees(GetValue(r)));
        break;
    case TYPE::SCALE:
        moved.SetLocalScale(GetValue(r));
        break;
    case TYPE::POSITION:
        moved.SetLocalPosition(GetValue(r));
        break;
    case TYPE::SPLINE:
        if (const Spline* spline = m_spline.Get())
        {
            // Here reversal turns the progress round before the curve is read, unlike GetValue: at
            // r 0.25 a reversed run reads the curve at 0.75. The result is not clamped before it
            // reaches the spline.
            const float d = m_curve.Evaluate(m_internalReversed ? 1.0f - r : r);
            moved.SetLocalPosition(spline->GetPoint(d));
            if (m_orientateToSplineDirection)
                FaceAlongSpline(*spline, d);
        }
        break;
    case TYPE::DELAY:
        break;
    }
}

glm::vec3 PatternMovement::UpDirection() const
{
    return Facing::Along(Moved(), m_rotationDirectionVector);
}

void PatternMovement::FaceAlongSpline(const Spline& spline, float d)
{
    platform::Transform& moved = Moved();
    // The path's points were written as the local position, so its direction is in the same space:
    // the parent's, or the world's for a world-space path.
    glm::vec3 direction = spline.GetDirection(d);
    if (!spline.IsInWorldSpace())
        if (const platform::Transform* parent = moved.Parent())
            direction = parent->TransformDirection(direction);
    // The direction has been brought into world space by now, hence the world rotation and not the
    // local one.
    moved.SetRotation(Facing::LookRotation(direction, UpDirection()));
}

// Reads the angles in Y, X, Z order and stores them as x, y, z degrees. They come back within half
// a turn either way, so a y of 270 is stored as -90 and a full turn as 0; larger turns have to be
// entered by hand.
void PatternMovement::GrabRotationInitial()
{
    float y = 0.0f, x = 0.0f, z = 0.0f;
    glm::extractEulerAngleYXZ(glm::mat4_cast(Moved().LocalRotation()), y, x, z);
    m_initial = glm::degrees(glm::vec3(x, y, z));
}

void PatternMovement::GrabRotationEnd()
{
    float y = 0.0f, x = 0.0f, z = 0.0f;
    glm::extractEulerAngleYXZ(glm::mat4_cast(Moved().LocalRotation()), y, x, z);
    m_end = glm::degrees(glm::vec3(x, y, z));
}

void PatternMovement::GrabScaleInitial()
{
    m_initial = Moved().LocalScale();
}

void PatternMovement::GrabScaleEnd()
{
    m_end = Moved().LocalScale();
}

// Shifts both ends whatever m_type is, so the distance between them stays the same.
void PatternMovement::ApplyOffset(const glm::vec3& offset)
{
    m_initial += offset;
    m_end += offset;
}

glm::vec3 PatternMovement::GetSplinePoint(float t) const
{
    const Spline* spline = m_spline.Get();
    return spline ? spline->GetPoint(t) : glm::vec3(0.0f);
}

// Scales the velocity to length 1. A zero velocity is returned as it is, which avoids a division
// by zero, so callers must expect a zero vector there as well as without a spline.
glm::vec3 PatternMovement::GetSplineDirection(float t) const
{
    const Spline* spline = m_spline.Get();
    if (!spline)
        return glm::vec3(0.0f);
    const glm::vec3 v = spline->GetVelocity(t);
    const float length = glm::length(v);
    return length > 0.0f ? v / length : v;
}

int PatternMovement::GetSplineCount() const
{
    const Spline* spline = m_spline.Get();
    return spline ? spline->CurveCount() : 0;
}

} // namespace ZendriGameplay
