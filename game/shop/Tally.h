#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "sdk/BaseBehaviour.h"

#include <glm/vec3.hpp>
#include <vector>

namespace platform
{
class Object;
class Transform;
class TypeRegistry;
namespace ui
{
class Text;
}
} // namespace platform
namespace ZendriCore
{
class UIAnimator;
}

// Shows every landed item once more at the end of a level, one after another, within about 3 s.
class TallyCorner : public ZendriCore::BaseBehaviour
{
public:
    static constexpr const char* ANIM_CORNETITEMTALLY = "CornetItemTally";
    static constexpr float MAX_TALLY_TIME = 3.0f;
    static constexpr float MAX_OBJECT_TIME = 0.5f;

    // A landed item, its money value and the local scale it had before its flight shrank it (both
    // read where it lands).
    struct TalliedItem
    {
        platform::Ref<platform::Object> m_object;
        int m_value = 0;
        glm::vec3 m_originalScale{1.0f};
    };

    void AddObjectToTallyLIst(platform::Object& item, int value, const glm::vec3& originalScale);
    void TallyObjects();
    const std::vector<TalliedItem>& ObjectsToTally() const { return m_objectsToTally; }
    // From TallyObjects until the count-out has finished.
    bool IsCountingOut() const { return m_countingOut; }
    // Seconds each item is shown when n items are tallied.
    static float TimePerObject(size_t n);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::Transform> m_container;

protected:
    void OnCreate() override;

private:
    platform::Sequence CountOut();

    std::vector<TalliedItem> m_objectsToTally;
    platform::Ref<ZendriCore::UIAnimator> m_animator;
    bool m_countingOut = false;
};

// One floating price label: shows its text, plays its animation, then removes itself.
class TallyText : public ZendriCore::BaseBehaviour
{
public:
    static constexpr const char* ANIM_TALLYTEXT = "TallyText";

    void SetText(const std::string& text);
    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_tallytext;
    platform::Ref<ZendriCore::UIAnimator> m_animator;
};
