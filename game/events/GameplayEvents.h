#pragma once

#include "platform/core/Event.h"

#include <cstdint>
#include <string>

// The process-wide hub through which the game's components announce what happened in a level.
// Senders and listeners never reference each other; a send with nobody listening is lost.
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
};
