/*
 * Keeps object templates in a map keyed by asset address and hands them out as tasks that are
 * already finished. Register checks the address and fills the map, while Contains and LoadAsync
 * only look things up and answer for AssetKind::Template alone. An unknown address or another kind
 * comes back from LoadAsync as a failed task, not as a throw at the call.
 */
#include "engine/scene/TemplateRegistry.h"

#include "engine/assets/AssetAddress.h"
#include "engine/assets/AssetLoadException.h"

#include <stdexcept>

namespace engine {

void TemplateRegistry::Register(const std::string& address, GameObjectTemplate::Build build, TransformKind rootKind)
{
    if (auto problem = AssetAddress::Problem(address))
        throw std::invalid_argument("cannot register a template at " + AssetAddress::Quote(address) + ": " + *problem);
    // Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole address becomes the
    // name; "ui/menu/Button" gives "Button".
    std::string rootName = address.substr(address.rfind('/') + 1);
    auto objectTemplate = std::make_shared<GameObjectTemplate>(std::move(rootName), rootKind, std::move(build));
    objectTemplate->SetAddress(address);
    _templates[address] = std::move(objectTemplate);
}

bool TemplateRegistry::Contains(const std::string& address, AssetKind kind) const
{
    return kind == AssetKind::Template && _templates.count(address) != 0;
}

Task<std::shared_ptr<Asset>> TemplateRegistry::LoadAsync(FrameLoop&, const std::string& address, AssetKind kind)
{
    auto found = _templates.find(address);
    if (kind != AssetKind::Template || found == _templates.end())
        return Task<std::shared_ptr<Asset>>::FromException(
            std::make_exception_ptr(AssetLoadException(address, "no template at " + AssetAddress::Quote(address))));
    return Task<std::shared_ptr<Asset>>::FromResult(std::shared_ptr<Asset>(found->second));
}

} // namespace engine
