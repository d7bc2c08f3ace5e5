#pragma once

#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace ZendriCore
{

class SceneObjectExtensions
{
public:
    SceneObjectExtensions() = delete;

    // The T on the object itself, else the nearest one up its parents; absent when there is none.
    template <class T> static T* GetComponentInSelfOrFirstParent(const platform::Object& object)
    {
        for (const platform::Transform* t = &object.GetTransform(); t; t = t->Parent())
            if (T* found = t->GetObject().template GetComponent<T>())
                return found;
        return nullptr;
    }
};

} // namespace ZendriCore
