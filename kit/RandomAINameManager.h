#pragma once

#include "platform/core/Reflected.h"
#include "sdk/SceneSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZendriGameplay
{

// A list of names as shipped data.
class AINameList : public platform::Asset
{
public:
    std::vector<std::string> names;

    static void Register(platform::TypeRegistry& registry);
};

// Hands out names for computer-controlled opponents: the table is shuffled once per run and then
// used in order, so no name repeats before the whole table has been used.
class RandomAINameManager : public ZendriCore::SceneSingleton<RandomAINameManager>
{
public:
    // The table shipped with the kit, used when the scene gives none.
    static constexpr const char* NAME_LIST_ASSET = "kit/AINames";

    void Init() override;
    std::string GetRandomName();

    static void Register(platform::TypeRegistry& registry);

    std::vector<std::string> m_nameList;
    int32_t m_currentIndex = 0;
};

} // namespace ZendriGameplay
