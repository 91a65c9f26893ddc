#pragma once

#include "engine/render/RenderPass.h"

#include <memory>
#include <string_view>

namespace engine {
class Material;
class VolumeManager;
} // namespace engine

namespace ostrel::Rendering {

class Blur;

// A full-screen blur after transparent objects, on every camera with post-processing on,
// while the volumes in effect carry Blur settings: a ping-pong of copies through the blur
// shader between two reduced targets, the sampling offset growing pass by pass, ending back in
// the camera's colour target.
class BlurRenderFeature final : public engine::RendererFeature {
public:
    class CustomRenderPass final : public engine::RenderPass {
    public:
        static constexpr std::string_view RenderTag = "Blur Effect";
        static constexpr std::string_view ShaderName = "Custom/RenderFeature/Blur";

        CustomRenderPass(engine::RenderPassEvent event, engine::VolumeManager& volumes);

        // Nothing in the client calls it: Execute records the source itself.
        void Setup(engine::RenderTargetId source);
        // Says in the log what is missing.
        bool IsValid() const;

        void Configure(engine::CommandBuffer& commands, const engine::RenderTargetDescriptor& cameraTarget) override;
        void Execute(engine::RenderContext& context, const engine::RenderingData& data) override;

    private:
        void AllocateTargets(engine::CommandBuffer& commands, const engine::RenderTargetDescriptor& cameraTarget);

        engine::VolumeManager& _volumes;
        Blur* _blur = nullptr;
        std::shared_ptr<engine::Material> _material;
        bool _hasSource = false;
        engine::RenderTargetId _source;
        engine::RenderTargetId _tmpRT1;
        engine::RenderTargetId _tmpRT2;
        int _tmpId1;
        int _tmpId2;
        // Whether this camera's configuration allocated the targets.
        bool _targetsAllocated = false;
    };

    explicit BlurRenderFeature(engine::VolumeManager& volumes) : _volumes(volumes) { }

    void Create() override;
    void AddRenderPasses(engine::RenderPassQueue& queue, const engine::RenderingData& data) override;

private:
    engine::VolumeManager& _volumes;
    std::unique_ptr<CustomRenderPass> _scriptablePass;
};

// The blur shader: each copy averages four bilinear samples of the source, "_offset" source
// texels away along both diagonals, so offsets that grow by one per pass widen the blur.
class BlurShader {
public:
    static void Register();
};

} // namespace ostrel::Rendering
