#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/AssetLoadException.h"
#include "engine/async/Cancellation.h"
#include "engine/async/Task.h"

#include <exception>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel {

// Where the client's assets come from, by address. Every successful load holds one reference
// on its asset, which exactly one Release gives back.
class IResourceLoader {
public:
    virtual ~IResourceLoader() = default;

    // The asset of the kind at the address, or the load's failure. A cancelled token ends the
    // load with OperationCanceledException.
    virtual engine::Task<std::shared_ptr<engine::Asset>> LoadAssetAsync(
        std::string path, engine::AssetKind kind, engine::CancellationToken token)
        = 0;
    virtual void Release(const std::shared_ptr<const engine::Asset>& asset) = 0;

    // The same load as T. An asset of another class is given back and the load fails.
    template <class T>
    engine::Task<std::shared_ptr<T>> LoadAsync(std::string path, engine::CancellationToken token = {})
    {
        std::shared_ptr<engine::Asset> asset = co_await LoadAssetAsync(path, T::StaticKind, std::move(token));
        auto typed = std::dynamic_pointer_cast<T>(asset);
        if (asset && !typed) {
            Release(asset);
            throw engine::AssetLoadException(path, "The asset at \"" + path + "\" is not of the requested class");
        }
        co_return typed;
    }

    // Loads every address at once and completes when all have ended. A repeated address is
    // refused before anything loads; when one load fails, the assets the others loaded are
    // given back and the first failure in address order passes on.
    template <class T>
    engine::Task<std::map<std::string, std::shared_ptr<T>>> LoadAllAsync(std::vector<std::string> paths)
    {
        std::set<std::string_view> seen;
        for (const auto& path : paths)
            if (!seen.insert(path).second)
                throw std::invalid_argument("LoadAllAsync: the address \"" + path + "\" is listed twice");
        std::vector<engine::Task<std::shared_ptr<T>>> loads;
        loads.reserve(paths.size());
        for (const auto& path : paths)
            loads.push_back(LoadAsync<T>(path));
        std::map<std::string, std::shared_ptr<T>> assets;
        std::exception_ptr failure;
        for (size_t i = 0; i < loads.size(); ++i) {
            try {
                assets.emplace(paths[i], co_await std::move(loads[i]));
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        if (failure) {
            for (const auto& [path, asset] : assets)
                Release(asset);
            std::rethrow_exception(failure);
        }
        co_return assets;
    }
};

} // namespace ostrel
