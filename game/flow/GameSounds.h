#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform
{
class Object;
class TypeRegistry;
namespace audio
{
class AudioClip;
class AudioSource;
} // namespace audio
} // namespace platform

// The sounds of the moments a player notices, in the effects group: a grab, a fall, GO! with the
// doors, the last seconds, TIME'S UP!, the good-job moment, each tally step (rising), the trip's result.
// It only listens to the event hub; it decides nothing. A sound of something in the world is placed
// between the speakers where it shows on the screen. Grabs and falls come in crowds: only so many
// of each sound at once (a voice counts as sounding for its clip's length), and the falls take turns
// between their variants.
class GameSounds : public platform::Component
{
public:
    using Clip = std::shared_ptr<const platform::audio::AudioClip>;

    // Where between the speakers a sound at this viewport x is heard: the screen's middle in both
    // alike, its edges panWidth toward one side.
    static float PanFor(float viewportX, float panWidth);
    // Whether one more voice may start now: fewer than most of those started are still sounding.
    // Forgets the voices that have ended; remembers the one it lets start until now + length.
    static bool TakeVoice(std::vector<double>& endings, double now, double length, int most);

    static void Register(platform::TypeRegistry& registry);

    Clip m_grab;
    float m_grabVolume = 0.35f;
    int m_mostGrabs = 3;
    std::vector<Clip> m_falls;
    float m_fallVolume = 0.55f;
    int m_mostFalls = 2;
    Clip m_go;
    Clip m_countdownTick;
    Clip m_countdownFinal;
    int m_finalSeconds = 3; // from here on the last seconds sound sharper
    Clip m_timesUp;
    Clip m_goodJob;
    Clip m_tallyStep;
    float m_tallyStepSemitones = 1.0f; // each step this much higher than the one before
    int m_tallyTopStep = 12;           // steps past it stay at its pitch
    Clip m_shopComplete;
    Clip m_tripFailed;
    float m_panWidth = 0.7f;
    // Its own voice in the effects group, so that each sound keeps its own place and pitch.
    platform::Ref<platform::audio::AudioSource> m_source;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void GameplayEvents_ItemGrabbed(platform::Object& item, platform::Object& pawn);
    void GameplayEvents_FollowerFell(platform::Object& pawn);
    void GameplayEvents_OpenFrontDoors();
    void GameplayEvents_LastSecondsWarning(int seconds);
    void GameplayEvents_TimeOut();
    void GameplayEvents_FTUEGoodJobMessage();
    void GameplayEvents_EndOfGameSequence();
    void GameplayEvents_TallyElementShowed(int price, int tallySize);
    void GameplayEvents_TripResultShown(bool completed);

    // what names the sound in the log the first time it plays in a run.
    void Play(const Clip& clip, const char* what, float volume, float pan = 0.0f, float pitch = 1.0f);
    float PanOf(const platform::Object& object) const;
    double Now() const;

    std::vector<double> m_grabEndings;
    std::vector<double> m_fallEndings;
    int m_fallTurn = 0;
    int m_tallySteps = 0;
    uint64_t m_goodJobFrame = UINT64_MAX; // the tutorial's end sends its time-out in the same frame
    std::set<std::string> m_played;       // what has sounded in this run
};
