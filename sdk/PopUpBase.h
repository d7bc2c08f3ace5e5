#pragma once

#include "platform/core/Engine.h"
#include "platform/data/DataLoader.h"
#include "sdk/BaseBehaviour.h"
#include "sdk/Orbalt.h"
#include "sdk/UIAnimator.h"

#include <functional>
#include <string>

namespace ZendriCore
{

// Base of pop-up windows: shown from a template on the SDK's canvas, closed with an outro.
class PopUpBase : public BaseBehaviour
{
public:
    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    using Callback = std::function<void()>;

    // A copy of the template at the resource path, last on the SDK's canvas so it draws above the
    // rest; absent when the template, the canvas or the component is missing.
    template <class T> static T* ShowPopup(const std::string& resourcePath, Callback closedCallback = {});

    void Close();
    void OnClosedPopUpPressed() { Close(); }

    static void Register(platform::TypeRegistry& registry);
    // What every pop-up has in data.
    template <class T> static void AddFields(platform::TypeBuilder<T>& builder)
    {
        builder.Operation("Close", &T::Close).Operation("OnClosedPopUpPressed", &T::OnClosedPopUpPressed);
    }

protected:
    void Initialise(Callback closedCallback);

    Callback m_closedcallback;
    platform::Ref<UIAnimator> m_uiAnimator;

private:
    void Finish();
};

template <class T> T* PopUpBase::ShowPopup(const std::string& resourcePath, Callback closedCallback)
{
    platform::Engine& engine = platform::Engine::Current();
    Orbalt::CoreAccess* core = Orbalt::Instance().Core();
    platform::Object* canvas = core ? core->GetCanvas() : nullptr;
    if (!canvas)
        return nullptr;
    platform::TemplateRef source;
    try
    {
        source = engine.Data().LoadTemplate(resourcePath);
    }
    catch (const platform::LoadError&)
    {
        return nullptr;
    }
    platform::Object* copy = engine.Instantiate(*source, &canvas->GetTransform());
    if (!copy)
        return nullptr;
    copy->GetTransform().SetAsLastSibling();
    T* popUp = copy->GetComponent<T>();
    if (popUp)
        popUp->Initialise(std::move(closedCallback));
    return popUp;
}

} // namespace ZendriCore
