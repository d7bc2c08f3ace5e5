#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform
{
class Object;
class TypeRegistry;
} // namespace platform

namespace ZendriCore
{

// Starts the SDK's services when the main scene is created: the save buckets (listed by a
// SaveDataInterface on the same object) on the persistent store, the root canvas for pop-ups, and the
// audio manager around the scene's AudioInterface (the one on this object first).
class SdkStartup : public platform::Component
{
public:
    platform::Ref<platform::Object> m_canvas;

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnCreate() override;
};

} // namespace ZendriCore
