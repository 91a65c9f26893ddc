#include "framework/View.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Object.h"

#include <map>
#include <string>

namespace ostrel {

void View::Dispose()
{
    engine::Destroy(GetNode());
}

namespace {

// Templates once loaded, by address, for the life of the loop: a later load of one is served
// at once, as the asset catalog would serve a template it holds.
struct LoadedTemplates {
    explicit LoadedTemplates(engine::FrameLoop&) { }
    std::map<std::string, std::shared_ptr<engine::GameObjectTemplate>, std::less<>> byAddress;
};

engine::Task<std::shared_ptr<engine::GameObjectTemplate>> LoadAndKeep(std::string address)
{
    std::shared_ptr<engine::GameObjectTemplate> prefab
        = co_await engine::AssetSystem::Current().Load<engine::GameObjectTemplate>(address);
    engine::FrameLoop::Current().Service<LoadedTemplates>().byAddress.insert_or_assign(address, prefab);
    co_return prefab;
}

} // namespace

engine::Task<std::shared_ptr<engine::GameObjectTemplate>> View::LoadPrefabAsync(std::optional<std::string> path)
{
    std::string address = path.value_or(std::string());
    auto& loaded = engine::FrameLoop::Current().Service<LoadedTemplates>().byAddress;
    auto found = loaded.find(address);
    if (found != loaded.end())
        return engine::Task<std::shared_ptr<engine::GameObjectTemplate>>::FromResult(found->second);
    return LoadAndKeep(std::move(address));
}

} // namespace ostrel
