// TelvoPoolManager: pools of copies of prefab templates. Spawning takes a free copy (making one
// when all are out), places and activates it; releasing deactivates it and gives it back. A copy
// destroyed from outside (its scene unloaded) drops out of its pool.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Resources.h"
#include "services/ObjectPool.h"
#include "services/TelvoSingleton.h"

class TelvoPoolManager : public TelvoSingleton<TelvoPoolManager> {
public:
    bool LogStatus = false;
    platform::Ref<platform::Transform> root;

    template <class V>
    void Fields(V& v) {
        TelvoSingleton::Fields(v);
        v("LogStatus", LogStatus);
        v("root", root);
    }

    void Update() override;

    void WarmPool(const std::shared_ptr<platform::Prefab>& prefab, int size);
    platform::GameObject* SpawnObject(const std::shared_ptr<platform::Prefab>& prefab);
    platform::GameObject* SpawnObject(const std::shared_ptr<platform::Prefab>& prefab, const platform::Vec3& position,
                                      const platform::Quat& rotation);
    void ReleaseObject(platform::GameObject* clone);
    void PrintStatus();

private:
    using Pool = ObjectPool<platform::GameObject*>;
    static std::string TemplateName(const platform::Prefab& prefab);
    platform::GameObject* MakeCopy(const std::shared_ptr<platform::Prefab>& prefab);
    // Forgets copies destroyed from outside (a scene change), before any pointer is compared.
    void DropDestroyed();

    std::map<std::shared_ptr<platform::Prefab>, std::unique_ptr<Pool>> mPrefabLookup;
    std::map<platform::GameObject*, Pool*> mInstanceLookup;
    // Every copy made, keyed by its address while it lives: the pools' pointers are only
    // trusted after DropDestroyed has swept the dead ones out.
    std::map<platform::GameObject*, platform::Ref<platform::GameObject>> mCopies;
    bool mDirty = false;
};
