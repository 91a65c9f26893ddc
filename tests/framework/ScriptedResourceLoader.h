#pragma once

#include "framework/IResourceLoader.h"

#include "engine/async/TaskCompletionSource.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ostrel::testing {

// A loader whose loads end when the test says so, however the token stands, so that a test
// can make a loader that fails at once or delivers after a cancellation.
class ScriptedResourceLoader final : public IResourceLoader {
public:
    struct Request {
        std::string path;
        engine::AssetKind kind;
        engine::CancellationToken token;
        engine::TaskCompletionSource<std::shared_ptr<engine::Asset>> completion;
    };

    engine::Task<std::shared_ptr<engine::Asset>> LoadAssetAsync(
        std::string path, engine::AssetKind kind, engine::CancellationToken token) override
    {
        ++loadCounts[path];
        if (failAtOnce.count(path) != 0)
            return engine::Task<std::shared_ptr<engine::Asset>>::FromException(
                std::make_exception_ptr(std::runtime_error("no asset at " + path)));
        auto& request = pending.emplace_back(Request {path, kind, std::move(token), {}});
        return request.completion.Task();
    }
    void Release(const std::shared_ptr<const engine::Asset>& asset) override { released.push_back(asset); }

    // Ends the oldest pending load of the address; the completion runs its awaiter at once.
    void Complete(const std::string& path, std::shared_ptr<engine::Asset> asset)
    {
        Take(path).completion.TrySetResult(std::move(asset));
    }
    void Fail(const std::string& path)
    {
        Take(path).completion.TrySetException(std::make_exception_ptr(std::runtime_error("failed: " + path)));
    }
    bool IsPending(const std::string& path) const
    {
        return std::any_of(pending.begin(), pending.end(), [&](const Request& r) { return r.path == path; });
    }
    int ReleaseCount(const std::shared_ptr<const engine::Asset>& asset) const
    {
        return static_cast<int>(std::count(released.begin(), released.end(), asset));
    }

    std::vector<Request> pending;
    std::vector<std::shared_ptr<const engine::Asset>> released;
    std::map<std::string, int> loadCounts;
    std::set<std::string> failAtOnce;

private:
    Request Take(const std::string& path)
    {
        auto found = std::find_if(pending.begin(), pending.end(), [&](const Request& r) { return r.path == path; });
        if (found == pending.end())
            throw std::logic_error("no pending load of " + path);
        Request request = std::move(*found);
        pending.erase(found);
        return request;
    }
};

} // namespace ostrel::testing
