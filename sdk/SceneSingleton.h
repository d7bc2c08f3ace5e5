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

// Base of every manager: one registered instance per type, found or created on first use, Init run
// once per run, its object kept across scene loads. A deriving class that overrides the creation
// step (OnCreate) or the quit step (OnAppQuit) replaces the base's step.
template <class T> class SceneSingleton : public BaseBehaviour
{
public:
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
