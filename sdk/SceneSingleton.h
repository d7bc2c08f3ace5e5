#pragma once

#include "platform/core/Engine.h"
#include "platform/data/TypeRegistry.h"
#include "sdk/BaseBehaviour.h"

namespace ZendriCore
{

struct ApplicationQuitting
{
    bool quitting = false;
};

// Base of every manager: one registered instance per type, Init run once per run, its object kept
// across scene loads. A deriving class that overrides the creation step (OnCreate) or the quit step
// (OnAppQuit) replaces the base's step.
//
// Readers find the manager with Existing(), which never creates one: without it (a lab scene, a tool,
// a test that did not make it) they get null and do without. Instance() finds or makes it: only for
// the place that is to make the manager when there is none.
template <class T> class SceneSingleton : public BaseBehaviour
{
public:
    static T* Existing();
    static T* Instance();
    static bool IsTemporaryInstance() { return isTemporaryInstance; }
    // A manager's start-up work; called at most once per type per run.
    virtual void Init() {}

protected:
    void OnCreate() override;
    void OnAppQuit() override { s_isQuitting.quitting = true; }

    static platform::Ref<T> s_instance;
    static bool s_isInitialized;
    static ApplicationQuitting s_isQuitting;
    static bool isTemporaryInstance;
};

template <class T> platform::Ref<T> SceneSingleton<T>::s_instance;
template <class T> bool SceneSingleton<T>::s_isInitialized = false;
template <class T> ApplicationQuitting SceneSingleton<T>::s_isQuitting;
template <class T> bool SceneSingleton<T>::isTemporaryInstance = false;

template <class T> T* SceneSingleton<T>::Existing()
{
    if (T* registered = s_instance.Get())
        return registered;
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine ? engine->FindFirstComponent<T>() : nullptr;
}

template <class T> T* SceneSingleton<T>::Instance()
{
    if (!s_instance && !s_isQuitting.quitting)
    {
        platform::Engine& engine = platform::Engine::Current();
        if (T* found = engine.FindFirstComponent<T>())
        {
            s_instance = found;
        }
        else
        {
            isTemporaryInstance = true;
            // The object is named as the type is written in data: its namespace-qualified name.
            platform::Object* object = engine.CreateObject(engine.Types().NameOf<T>());
            T* created = object->AddComponent<T>();
            // A type with its own creation step does not register itself there.
            if (!s_instance)
                s_instance = created;
        }
        if (!s_isInitialized)
        {
            engine.KeepAcrossLoads(&s_instance->GetObject());
            s_isInitialized = true;
            s_instance->Init();
        }
    }
    return s_instance.Get();
}

template <class T> void SceneSingleton<T>::OnCreate()
{
    T* self = static_cast<T*>(this);
    if (!s_instance)
    {
        s_instance = self;
    }
    else if (s_instance.Get() != self)
    {
        GetObject().GetEngine().DestroyImmediate(this);
        return;
    }
    if (!s_isInitialized)
    {
        GetObject().GetEngine().KeepAcrossLoads(&GetObject());
        s_isInitialized = true;
        s_instance->Init();
    }
}

} // namespace ZendriCore
