#pragma once

#include "engine/render/CommandBuffer.h"

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class RenderContext;

// When in a camera's drawing a pass runs. The UI is all transparent, so "after transparents"
// is once the camera's graphics are drawn.
enum class RenderPassEvent : uint8_t { AfterRenderingTransparents, AfterRendering };

struct RenderTargetDescriptor {
    int width = 0;
    int height = 0;
};

// What a pass knows of the camera it runs for.
struct RenderingData {
    Camera* camera = nullptr;
    RenderTargetDescriptor cameraTarget;
    bool postProcessingEnabled = false;
};

// One step of the render pipeline's per-camera work, enqueued by a renderer feature. For each
// camera: Configure (its command buffer runs first, so targets allocated there exist), then
// Execute. Temporary targets are released when the camera has finished.
class RenderPass {
public:
    explicit RenderPass(RenderPassEvent event) : _event(event) { }
    virtual ~RenderPass() = default;

    RenderPassEvent Event() const { return _event; }
    void SetEvent(RenderPassEvent event) { _event = event; }

    virtual void Configure(CommandBuffer& commands, const RenderTargetDescriptor& cameraTarget)
    {
        (void)commands;
        (void)cameraTarget;
    }
    virtual void Execute(RenderContext& context, const RenderingData& data) = 0;

    // The targets the pass draws into, first to last.
    void ConfigureTarget(std::vector<RenderTargetId> targets) { _targets = std::move(targets); }
    const std::vector<RenderTargetId>& Targets() const { return _targets; }

private:
    RenderPassEvent _event;
    std::vector<RenderTargetId> _targets;
};

// Collects the passes features enqueue for one camera.
class RenderPassQueue {
public:
    void EnqueuePass(RenderPass& pass) { _passes.push_back(&pass); }
    const std::vector<RenderPass*>& Passes() const { return _passes; }

private:
    std::vector<RenderPass*> _passes;
};

// An addition to the render pipeline: made once (Create), asked for its passes for every
// camera in every frame.
class RendererFeature {
public:
    virtual ~RendererFeature() = default;
    virtual void Create() = 0;
    virtual void AddRenderPasses(RenderPassQueue& queue, const RenderingData& data) = 0;
};

} // namespace engine
