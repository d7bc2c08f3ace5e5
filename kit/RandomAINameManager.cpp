/*
 * Hands out names in rotation from a list that Init loads if it is empty and then shuffles.
 * GetRandomName draws nothing at random itself; it only steps an index through that order.
 */
#include "kit/RandomAINameManager.h"

#include "kit/UtilHelper.h"
#include "platform/core/Log.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void AINameList::Register(platform::TypeRegistry& registry)
{
    registry.AssetType<AINameList>("ZendriGameplay.AINameList").Field("names", &AINameList::names);
}

// A failed load is logged, not passed on; the list then stays empty and GetRandomName returns an
// empty string.
void RandomAINameManager::Init()
{
    if (m_nameList.empty())
    {
        try
        {
            if (auto shipped = GetObject().GetEngine().Data().LoadAsset<AINameList>(NAME_LIST_ASSET))
                m_nameList = shipped->names;
        }
        catch (const platform::LoadError& e)
        {
            platform::Log::Line(std::string("AI names: ") + e.what());
        }
    }
    UtilHelper::Shuffle(m_nameList);
}

std::string RandomAINameManager::GetRandomName()
{
    if (m_nameList.empty())
        return "";
    // Both the index and the list are public, so an index that no longer fits restarts at 0.
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int32_t>(m_nameList.size()))
        m_currentIndex = 0;
    std::string name = m_nameList[static_cast<size_t>(m_currentIndex)];
    // With three names the index goes 0, 1, 2, 0.
    m_currentIndex = (m_currentIndex + 1) % static_cast<int32_t>(m_nameList.size());
    return name;
}

void RandomAINameManager::Register(platform::TypeRegistry& registry)
{
    registry.Component<RandomAINameManager>("ZendriGameplay.RandomAINameManager")
        .Field("m_nameList", &RandomAINameManager::m_nameList);
}

} // namespace ZendriGameplay
