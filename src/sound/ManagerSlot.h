#pragma once

#include "framework/Application.h"
#include "framework/IResourceLoader.h"
#include "framework/PendingLoad.h"

#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"
#include "engine/core/Node.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/SceneRegistry.h"
#include "engine/scene/GameObjectTemplate.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace ostrel {

// The started application's loader, or none before the application has started.
inline std::shared_ptr<IResourceLoader> ApplicationResourceLoader()
{
    std::shared_ptr<Application> application = Application::Instance();
    return application ? application->ResourceLoader() : nullptr;
}

// The single instance of a manager made once from its template (T::PrefabPath) and kept across
// scene loads. A call while another is still loading waits for that one, so two concurrent
// calls make one manager. T::Adopt(loader, template) hands the new manager what it keeps.
template <class T> class ManagerSlot {
public:
    // Null until made, and again once its object is gone (when its loop ends).
    T* Get() const { return _instance.Get(); }

    engine::Task<void> InitializeAsync(std::shared_ptr<IResourceLoader> loader)
    {
        if (_instance)
            co_return;
        if (_pending) {
            std::shared_ptr<PendingLoad> pending = _pending;
            co_await pending->WaitAsync();
            co_return;
        }
        if (!loader)
            throw std::invalid_argument("no resource loader to load \"" + std::string(T::PrefabPath)
                + "\" with: the application has not started");
        auto pending = std::make_shared<PendingLoad>();
        _pending = pending;
        // Also when the frame is dropped unfinished (its loop ended): later calls start afresh.
        Settle settle {*this, pending};
        try {
            co_await CreateAsync(std::move(loader));
        } catch (...) {
            settle.Fail(std::current_exception());
            throw;
        }
    }

private:
    class Settle {
    public:
        Settle(ManagerSlot& slot, std::shared_ptr<PendingLoad> pending) : _slot(slot), _pending(std::move(pending)) { }
        ~Settle()
        {
            if (_slot._pending == _pending)
                _slot._pending.reset();
            _pending->Finish(_error ? _error : _slot._instance ? nullptr : Abandoned());
        }
        Settle(const Settle&) = delete;
        Settle& operator=(const Settle&) = delete;

        void Fail(std::exception_ptr error) { _error = std::move(error); }

    private:
        static std::exception_ptr Abandoned() { return std::make_exception_ptr(engine::OperationCanceledException()); }

        ManagerSlot& _slot;
        std::shared_ptr<PendingLoad> _pending;
        std::exception_ptr _error;
    };

    engine::Task<void> CreateAsync(std::shared_ptr<IResourceLoader> loader)
    {
        const std::string path(T::PrefabPath);
        std::shared_ptr<engine::GameObjectTemplate> prefab
            = co_await loader->template LoadAsync<engine::GameObjectTemplate>(path);
        if (!prefab)
            throw engine::AssetLoadException(path, "the template \"" + path + "\" yielded no asset");
        engine::Node& node = prefab->Instantiate();
        T* manager = node.GetComponent<T>();
        if (!manager) {
            loader->Release(prefab);
            engine::DestroyNow(node);
            throw std::runtime_error("the template \"" + path + "\" holds no manager");
        }
        engine::KeepAcrossScenes(node);
        manager->Adopt(std::move(loader), std::move(prefab));
        _instance = manager;
    }

    engine::ObjectPtr<T> _instance;
    std::shared_ptr<PendingLoad> _pending;
};

} // namespace ostrel
