#pragma once

#include "platform/core/Event.h"

namespace platform
{
class Object;
}

#include <cstdint>
#include <string>

// The process-wide hub through which the game's components announce what happened in a level.
// Senders and listeners never reference each other; a send with nobody listening is lost. It names
// no part of the game: payloads are values and engine objects, so every game folder may use it.
class GameplayEvents
{
public:
    GameplayEvents() = delete;

    using BasicDelegate = platform::Delegate<>;
    using IntDelegate = platform::Delegate<int>;
    using IntIntDelegate = platform::Delegate<int, int>;
    using StringDelegate = platform::Delegate<const std::string&>;
    using BoolDelegate = platform::Delegate<bool>;
    using FloatDelegate = platform::Delegate<float>;
    using LongDelegate = platform::Delegate<int64_t>;

    static platform::Event<> CrowdUpgraded;
    static platform::Event<> TimeOut;
    static platform::Event<int> PickupableValue;
    static platform::Event<> Leveloaded;
    static platform::Event<> EndOfGameSequence;
    static platform::Event<> OpenFrontDoors;
    static platform::Event<> TallyFinished;
    static platform::Event<int, int> TallyElementShowed;
    static platform::Event<const std::string&> ShowFTUEText;
    static platform::Event<> FTUEGoodJobMessage;
    static platform::Event<> LevelComplete;
    static platform::Event<> GameOver;
    static platform::Event<> RestartedGame;
    static platform::Event<> GameStarted;

    // What a player sees and hears, for sounds and effects to follow. The objects are the crowd
    // member or the item concerned; no rule of the game listens to these except where noted.
    static platform::Event<platform::Object&> FollowerFell;   // starts to fall over
    static platform::Event<platform::Object&> FollowerGotUp;  // starts to get up again
    static platform::Event<platform::Object&> FollowerJumped; // takes off in a jump zone
    // An item taken hold of by a crowd member: each hold, so a big item is grabbed once per carrier.
    static platform::Event<platform::Object& /*item*/, platform::Object& /*pawn*/> ItemGrabbed;
    // An item has landed in the truck's bin with its value. The game manager puts it on the tally
    // and shows its money pop-up.
    static platform::Event<platform::Object& /*item*/, int /*value*/> DeliveryLanded;
    // The countdown's warning of its last seconds, with the seconds it shows.
    static platform::Event<int> LastSecondsWarning;
    // Play has ended and the end-of-level sequence begins: whether the level was completed.
    static platform::Event<bool> LevelEnded;

    static void SendCrowdUpgradedEvent() { CrowdUpgraded.Send(); }
    static void SendTimeOutEvent() { TimeOut.Send(); }
    static void SendPickupableValueEvent(int value) { PickupableValue.Send(value); }
    static void SendLeveloadedEvent() { Leveloaded.Send(); }
    static void SendShowEndOfGameSequenceEvent() { EndOfGameSequence.Send(); }
    static void SendOpenFrontDoorsEvent() { OpenFrontDoors.Send(); }
    static void SendTallyFinishedEvent() { TallyFinished.Send(); }
    static void SendTallyElementShowedEvent(int price, int size) { TallyElementShowed.Send(price, size); }
    static void SendShowFTUETextEvent(const std::string& text) { ShowFTUEText.Send(text); }
    static void SendFTUEGoodJobMessageEvent() { FTUEGoodJobMessage.Send(); }
    static void SendLevelCompleteEvent() { LevelComplete.Send(); }
    static void SendGameOverEvent() { GameOver.Send(); }
    static void SendRestartGameEvent() { RestartedGame.Send(); }
    static void SendGameStartedEvent() { GameStarted.Send(); }

    static void SendFollowerFellEvent(platform::Object& pawn) { FollowerFell.Send(pawn); }
    static void SendFollowerGotUpEvent(platform::Object& pawn) { FollowerGotUp.Send(pawn); }
    static void SendFollowerJumpedEvent(platform::Object& pawn) { FollowerJumped.Send(pawn); }
    static void SendItemGrabbedEvent(platform::Object& item, platform::Object& pawn)
    {
        ItemGrabbed.Send(item, pawn);
    }
    static void SendDeliveryLandedEvent(platform::Object& item, int value)
    {
        DeliveryLanded.Send(item, value);
    }
    static void SendLastSecondsWarningEvent(int seconds) { LastSecondsWarning.Send(seconds); }
    static void SendLevelEndedEvent(bool completed) { LevelEnded.Send(completed); }
};
