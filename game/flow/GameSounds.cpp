/*
 * Turns gameplay events into one-shot sounds, all sent through Play to a single source. Handlers
 * for world sounds first ask TakeVoice whether another voice fits, then PanOf for a position from
 * the camera; the other handlers play centred. A little state links events to each other: the end
 * times of running voices, the turn among the falls, the tally step, and the frame of the last
 * good-job message. Subscriptions last from creation to destruction.
 */
#include "game/flow/GameSounds.h"

#include "game/crowd/CameraController.h"
#include "game/events/GameplayEvents.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"

#include <algorithm>
#include <cmath>

// Maps 0..1 across the screen to -width..width. With panWidth 0.7, x = 0.75 gives 0.35 and x = 1
// gives 0.7; a point off the screen at x = 1.4 is held at 0.7.
float GameSounds::PanFor(float viewportX, float panWidth)
{
    // Keeping the width at zero or more also keeps the lower bound of the next clamp from
    // exceeding its upper one.
    const float width = std::clamp(panWidth, 0.0f, 1.0f);
    return std::clamp((viewportX - 0.5f) * 2.0f * width, -width, width);
}

// With endings {1.0, 2.5}, now 1.0, length 0.5 and most 2, the first voice has ended and is
// dropped, one remains, and the new one is stored as 1.5. A refused voice is not stored, and a
// most of 0 refuses every voice.
bool GameSounds::TakeVoice(std::vector<double>& endings, double now, double length, int most)
{
    std::erase_if(endings, [now](double end) { return end <= now; });
    if (static_cast<int>(endings.size()) >= most)
        return false;
    endings.push_back(now + length);
    return true;
}

// Each subscription here needs its counterpart in OnDestroy, as the handlers are bound to this
// object.
void GameSounds::OnCreate()
{
    GameplayEvents::ItemGrabbed.Subscribe(this, &GameSounds::GameplayEvents_ItemGrabbed);
    GameplayEvents::FollowerFell.Subscribe(this, &GameSounds::GameplayEvents_FollowerFell);
    GameplayEvents::OpenFrontDoors.Subscribe(this, &GameSounds::GameplayEvents_OpenFrontDoors);
    GameplayEvents::LastSecondsWarning.Subscribe(this, &GameSounds::GameplayEvents_LastSecondsWarning);
    GameplayEvents::TimeOut.Subscribe(this, &GameSounds::GameplayEvents_TimeOut);
    GameplayEvents::FTUEGoodJobMessage.Subscribe(this, &GameSounds::GameplayEvents_FTUEGoodJobMessage);
    GameplayEvents::EndOfGameSequence.Subscribe(this, &GameSounds::GameplayEvents_EndOfGameSequence);
    GameplayEvents::TallyElementShowed.Subscribe(this, &GameSounds::GameplayEvents_TallyElementShowed);
    GameplayEvents::TripResultShown.Subscribe(this, &GameSounds::GameplayEvents_TripResultShown);
}

void GameSounds::OnDestroy()
{
    GameplayEvents::ItemGrabbed.Unsubscribe(this, &GameSounds::GameplayEvents_ItemGrabbed);
    GameplayEvents::FollowerFell.Unsubscribe(this, &GameSounds::GameplayEvents_FollowerFell);
    GameplayEvents::OpenFrontDoors.Unsubscribe(this, &GameSounds::GameplayEvents_OpenFrontDoors);
    GameplayEvents::LastSecondsWarning.Unsubscribe(this, &GameSounds::GameplayEvents_LastSecondsWarning);
    GameplayEvents::TimeOut.Unsubscribe(this, &GameSounds::GameplayEvents_TimeOut);
    GameplayEvents::FTUEGoodJobMessage.Unsubscribe(this, &GameSounds::GameplayEvents_FTUEGoodJobMessage);
    GameplayEvents::EndOfGameSequence.Unsubscribe(this, &GameSounds::GameplayEvents_EndOfGameSequence);
    GameplayEvents::TallyElementShowed.Unsubscribe(this, &GameSounds::GameplayEvents_TallyElementShowed);
    GameplayEvents::TripResultShown.Unsubscribe(this, &GameSounds::GameplayEvents_TripResultShown);
}

double GameSounds::Now() const
{
    // Sound runs on unscaled time, as a device plays it.
    return GetObject().GetEngine().GetTime().UnscaledNow();
}

// Falls back to the middle when there is no camera or the point is not in front of it, where its
// viewport x says nothing useful about left and right. The main camera is used only if no
// controller exists.
float GameSounds::PanOf(const platform::Object& object) const
{
    const CameraController* controller = CameraController::Existing();
    const platform::camera::Camera* camera =
        controller ? controller->GetCamera() : platform::camera::Camera::Main();
    if (!camera)
        return 0.0f;
    const glm::vec3 v = camera->WorldToViewportPoint(object.GetTransform().Position());
    return v.z > 0.0f ? PanFor(v.x, m_panWidth) : 0.0f;
}

// Does nothing without a source or a clip, and then the name is not marked as played, so the log
// line still comes with the first real sound.
void GameSounds::Play(const Clip& clip, const char* what, float volume, float pan, float pitch)
{
    platform::audio::AudioSource* source = m_source.Get();
    if (!source || !clip)
        return;
    source->PlayOneShot(clip, volume, pan, pitch);
    if (m_played.insert(what).second)
        platform::Log::Line(std::string("sound: first ") + what);
}

void GameSounds::GameplayEvents_ItemGrabbed(platform::Object& item, platform::Object& /*pawn*/)
{
    // The clip is tested first because its length is read for the voice. Grabs and falls keep
    // separate lists, so a crowd of one does not use up the other's voices.
    if (m_grab && TakeVoice(m_grabEndings, Now(), m_grab->Length(), m_mostGrabs))
        Play(m_grab, "grab", m_grabVolume, PanOf(item));
}

void GameSounds::GameplayEvents_FollowerFell(platform::Object& pawn)
{
    if (m_falls.empty())
        return;
    // With three variants the turns 0, 1, 2, 3 pick 0, 1, 2, 0. The empty check above keeps the
    // remainder from dividing by zero.
    const Clip& clip = m_falls[static_cast<size_t>(m_fallTurn) % m_falls.size()];
    if (!clip || !TakeVoice(m_fallEndings, Now(), clip->Length(), m_mostFalls))
        return;
    // Advanced only when a fall gets a voice, so refused falls do not skip a variant.
    ++m_fallTurn;
    Play(clip, "fall", m_fallVolume, PanOf(pawn));
}

void GameSounds::GameplayEvents_OpenFrontDoors()
{
    Play(m_go, "go", 0.9f);
}

void GameSounds::GameplayEvents_LastSecondsWarning(int seconds)
{
    // At 0 the time-out's own sound says it.
    if (seconds <= 0)
        return;
    // With the default of 3, the seconds 5 and 4 tick, while 3, 2 and 1 use the final sound.
    if (seconds <= m_finalSeconds)
        Play(m_countdownFinal, "last seconds", 0.8f);
    else
        Play(m_countdownTick, "countdown", 0.8f);
}

// Stays silent in the frame of a good-job message, so the two do not sound together. This works
// only if the good-job event comes first in that frame. Until one has come, m_goodJobFrame holds
// the largest value, which no real frame count reaches.
void GameSounds::GameplayEvents_TimeOut()
{
    if (GetObject().GetEngine().GetTime().FrameCount() == m_goodJobFrame)
        return;
    Play(m_timesUp, "time's up", 0.8f);
}

void GameSounds::GameplayEvents_FTUEGoodJobMessage()
{
    m_goodJobFrame = GetObject().GetEngine().GetTime().FrameCount();
    Play(m_goodJob, "good job", 0.9f);
}

// Restarts the rise, so each tally begins at the clip's own pitch.
void GameSounds::GameplayEvents_EndOfGameSequence()
{
    m_tallySteps = 0;
}

void GameSounds::GameplayEvents_TallyElementShowed(int /*price*/, int /*tallySize*/)
{
    // The counter goes on past the top step while the pitch stays there; a negative top step
    // counts as 0.
    const int step = std::min(m_tallySteps++, std::max(m_tallyTopStep, 0));
    // Twelve semitones double the pitch. With the defaults, step 0 plays at 1.0, step 7 at about
    // 1.5, and step 12 and later at 2.0.
    Play(m_tallyStep, "tally step", 0.8f, 0.0f,
         std::pow(2.0f, static_cast<float>(step) * m_tallyStepSemitones / 12.0f));
}

void GameSounds::GameplayEvents_TripResultShown(bool completed)
{
    if (completed)
        Play(m_shopComplete, "shop complete", 0.9f);
    else
        Play(m_tripFailed, "trip failed", 0.7f);
}

// Fields are registered without range limits, so the code that reads them does the limiting:
// PanFor for m_panWidth, the tally handler for m_tallyTopStep.
void GameSounds::Register(platform::TypeRegistry& registry)
{
    registry.Component<GameSounds>("GameSounds")
        .Field("m_grab", &GameSounds::m_grab)
        .Field("m_grabVolume", &GameSounds::m_grabVolume)
        .Field("m_mostGrabs", &GameSounds::m_mostGrabs)
        .Field("m_falls", &GameSounds::m_falls)
        .Field("m_fallVolume", &GameSounds::m_fallVolume)
        .Field("m_mostFalls", &GameSounds::m_mostFalls)
        .Field("m_go", &GameSounds::m_go)
        .Field("m_countdownTick", &GameSounds::m_countdownTick)
        .Field("m_countdownFinal", &GameSounds::m_countdownFinal)
        .Field("m_finalSeconds", &GameSounds::m_finalSeconds)
        .Field("m_timesUp", &GameSounds::m_timesUp)
        .Field("m_goodJob", &GameSounds::m_goodJob)
        .Field("m_tallyStep", &GameSounds::m_tallyStep)
        .Field("m_tallyStepSemitones", &GameSounds::m_tallyStepSemitones)
        .Field("m_tallyTopStep", &GameSounds::m_tallyTopStep)
        .Field("m_shopComplete", &GameSounds::m_shopComplete)
        .Field("m_tripFailed", &GameSounds::m_tripFailed)
        .Field("m_panWidth", &GameSounds::m_panWidth)
        .Field("m_source", &GameSounds::m_source);
}
