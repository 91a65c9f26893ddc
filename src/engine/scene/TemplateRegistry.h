#pragma once

#include "engine/assets/AssetProvider.h"
#include "engine/scene/GameObjectTemplate.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

// Object templates at asset addresses, for the asset system: added as a provider, it
// answers loads of GameObjectTemplate. Every load of an address yields the one template
// registered there.
class TemplateRegistry final : public AssetProvider {
public:
    // The root node is named after the last part of the address. Replaces an earlier
    // template of the address.
    void Register(
        const std::string& address, GameObjectTemplate::Build build, TransformKind rootKind = TransformKind::Plain);

    bool Contains(const std::string& address, AssetKind kind) const override;
    Task<std::shared_ptr<Asset>> LoadAsync(FrameLoop& loop, const std::string& address, AssetKind kind) override;

private:
    std::map<std::string, std::shared_ptr<GameObjectTemplate>> _templates;
};

} // namespace engine
