#pragma once

#include "sdk/SceneSingleton.h"

#include <cstdint>

// The flow of the game: front end or play, the loaded level, its value and target. The constants
// live here already; the manager's behaviour arrives with the game-flow work.
class GameManager : public ZendriCore::SceneSingleton<GameManager>
{
public:
    enum class GameState
    {
        FRONT_END = 0,
        GAMEPLAY = 1,
    };

    static constexpr int INITIAL_CROWD_SIZE = 3;
    static constexpr int INCREMENT_CROWD_SIZE = 1;
    static constexpr int MAX_CROWD_SIZE = 50;
    static constexpr int INITIAL_TIME = 40;
    static constexpr int INCREMENT_TIME = 3;
    static constexpr int OFFLINE_EARNINGS_PER_MINUTE = 3;
    static constexpr int OFFLINE_EARNINGS_MAX_MINUTES = 120;
    static constexpr float DISTANCE_BEHIND_PLAYER_CURSOR_THAT_PAWNS_SPAWN = 5.0f;
    static constexpr const char* RESOURCE_SHOP_PROGRESS = "game_bank";
    static constexpr const char* RESOURCE_CURRENT_SHOPPING = "current_shoppig";

    // The highest crowd-upgrade level: the crowd never grows past MAX_CROWD_SIZE followers.
    static int MaxCrowdLevel() { return MAX_CROWD_SIZE - 2; }
};
