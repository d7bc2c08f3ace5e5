/*
 * Closes a pop-up in steps: a button sound, the outro if the animator has one, then the callback
 * and the destruction of the object.
 */
#include "sdk/PopUpBase.h"

#include "platform/data/Registration.h"

namespace ZendriCore
{

void PopUpBase::Initialise(Callback closedCallback)
{
    m_closedcallback = std::move(closedCallback);
    m_uiAnimator = GetObject().GetComponent<UIAnimator>();
}

void PopUpBase::Close()
{
    if (auto* audio = Orbalt::Instance().Audio())
        if (auto sounds = audio->AudioSoundList())
            audio->PlaySFX(sounds->ButtonNegative);
    UIAnimator* animator = m_uiAnimator.Get();
    if (animator && animator->HasAnimationStateWithName(ANIM_OUTRO))
    {
        // The pop-up may be gone when the outro ends, so the lambda holds a Ref and tests it
        // instead of capturing this.
        platform::Ref<PopUpBase> self(this);
        animator->PlayAnimation(ANIM_OUTRO,
                                [self]
                                {
                                    if (PopUpBase* popUp = self.Get())
                                        popUp->Finish();
                                });
        return;
    }
    Finish();
}

void PopUpBase::Finish()
{
    // Emptied before the call, so a second Finish cannot run the callback again. The object still
    // exists while the callback runs.
    Callback callback = std::move(m_closedcallback);
    m_closedcallback = nullptr;
    if (callback)
        callback();
    GetObject().GetEngine().Destroy(&GetObject());
}

void PopUpBase::Register(platform::TypeRegistry& registry)
{
    auto builder = registry.Component<PopUpBase>("ZendriCore.PopUpBase");
    AddFields(builder);
}

} // namespace ZendriCore
