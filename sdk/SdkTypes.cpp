/*
 * Passes one type registry to the Register function of each SDK type listed here, so a single call
 * from the program makes them known to data. The names and fields that data uses are set in those
 * functions, not here.
 */
#include "sdk/SdkTypes.h"

#include "sdk/AudioAutoButton.h"
#include "sdk/AudioChannel.h"
#include "sdk/AudioInterface.h"
#include "sdk/AudioSoundList.h"
#include "sdk/ExecuteOnTrigger.h"
#include "sdk/FrameRateMonitor.h"
#include "sdk/KillMePlease.h"
#include "sdk/Lifetimer.h"
#include "sdk/MatchBoxCollider.h"
#include "sdk/Oscillate.h"
#include "sdk/PopUpBase.h"
#include "sdk/PopUpInfo.h"
#include "sdk/RandomiseColour.h"
#include "sdk/Rotate.h"
#include "sdk/SaveData.h"
#include "sdk/ScreenMusic.h"
#include "sdk/SdkStartup.h"
#include "sdk/SequenceHost.h"
#include "sdk/UIAnimator.h"

namespace sdk
{

// A new SDK component that data should name needs its include above and its own call here;
// declaring a Register function does not by itself run it.
void RegisterTypes(platform::TypeRegistry& registry)
{
    ZendriCore::RandomiseColour::Register(registry);
    ZendriCore::Oscillate::Register(registry);
    ZendriCore::Rotate::Register(registry);
    ZendriCore::KillMePlease::Register(registry);
    ZendriCore::Lifetimer::Register(registry);
    ZendriCore::FrameRateMonitor::Register(registry);
    ZendriCore::ExecuteOnTrigger::Register(registry);
    ZendriGameplay::MatchBoxCollider::Register(registry);
    ZendriCore::SaveDataInterface::Register(registry);
    ZendriCore::SdkStartup::Register(registry);
    ZendriCore::SequenceHost::Register(registry);
    ZendriCore::PopUpBase::Register(registry);
    // PopUpInfo declares its own Register, which hides the one in PopUpBase, so these two calls
    // run different functions.
    ZendriCore::PopUpInfo::Register(registry);
    ZendriCore::UIAnimator::Register(registry);
    ZendriAudio::AudioSoundList::Register(registry);
    ZendriAudio::AudioInterface::Register(registry);
    ZendriAudio::AudioChannel::Register(registry);
    ZendriAudio::AudioAutoButton::Register(registry);
    ZendriAudio::ScreenMusic::Register(registry);
}

} // namespace sdk
