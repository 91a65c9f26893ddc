/*
 * Blurs the camera picture by copying it through two temporary targets with a shader that averages
 * four samples. The feature creates one pass and queues it; Configure finds the settings and
 * prepares the targets, and Execute records the copies and writes the result back to the camera
 * target. Source, targets and settings are shared through the pass's fields. The shader must be
 * registered before the pass is created, since the pass's constructor is where the material is
 * made.
 */
#include "framework/BlurRenderFeature.h"

#include "framework/Blur.h"

#include "engine/log/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/Shader.h"
#include "engine/render/VolumeManager.h"
#include "engine/ui/Material.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace ostrel::Rendering {

using engine::CommandBuffer;
using engine::CommandBufferPool;
using engine::RenderTargetId;

BlurRenderFeature::CustomRenderPass::CustomRenderPass(engine::RenderPassEvent event, engine::VolumeManager& volumes)
    : engine::RenderPass(event),
      _volumes(volumes),
      _tmpId1(engine::Shader::PropertyToId("tmpBlurRT1")),
      _tmpId2(engine::Shader::PropertyToId("tmpBlurRT2"))
{
    // Without the registered shader the material stays null, and IsValid reports that and stops
    // the pass.
    if (engine::Shader::Find(ShaderName))
        _material = std::make_shared<engine::Material>(std::string(ShaderName));
    _tmpRT1 = RenderTargetId::Temporary(_tmpId1);
    _tmpRT2 = RenderTargetId::Temporary(_tmpId2);
}

void BlurRenderFeature::CustomRenderPass::Setup(RenderTargetId source)
{
    _source = source;
    _hasSource = true;
}

bool BlurRenderFeature::CustomRenderPass::IsValid() const
{
    if (!_hasSource) {
        engine::Log::Error("source is not found.");
        return false;
    }
    if (!_material) {
        engine::Log::Error("material is not found.");
        return false;
    }
    if (!_blur) {
        engine::Log::Error("Blur is not found.");
        return false;
    }
    // Settings that are switched off are no error, so this case returns false without a log entry.
    return _blur->IsActive();
}

void BlurRenderFeature::CustomRenderPass::AllocateTargets(
    CommandBuffer& commands, const engine::RenderTargetDescriptor& cameraTarget)
{
    // Integer division drops the remainder: 1080 lines at a downsample of 7 give 154. The
    // settings' lower bound of 1 keeps the divisor from being zero.
    const int d = _blur->downsample.Value();
    commands.GetTemporaryRT(_tmpId1, cameraTarget.width / d, cameraTarget.height / d, 0, engine::FilterMode::Bilinear,
        engine::RenderTextureFormat::Rgba32);
    commands.GetTemporaryRT(_tmpId2, cameraTarget.width / d, cameraTarget.height / d, 0, engine::FilterMode::Bilinear,
        engine::RenderTextureFormat::Rgba32);
    ConfigureTarget({_tmpRT1, _tmpRT2});
    _targetsAllocated = true;
}

void BlurRenderFeature::CustomRenderPass::Configure(
    CommandBuffer& commands, const engine::RenderTargetDescriptor& cameraTarget)
{
    // Looked up until the stack has Blur settings, then kept: the stack keeps the same object.
    if (!_blur)
        _blur = _volumes.GetComponent<Blur>();
    // Reset for each configuration, so Execute can tell whether this round allocated the targets.
    _targetsAllocated = false;
    if (!IsValid())
        return;
    AllocateTargets(commands, cameraTarget);
}

void BlurRenderFeature::CustomRenderPass::Execute(engine::RenderContext& context, const engine::RenderingData& data)
{
    Setup(RenderTargetId::CameraTarget());
    if (!data.postProcessingEnabled || !IsValid())
        return;
    // n is the number of copies: one in, n - 2 between the temporaries, one out. For n = 4 the
    // offsets are 1.5, 1.5, 2.5 and 3.5; for n = 2 the loop is skipped and both are 1.5.
    const int n = _blur->passes.Value();
    std::unique_ptr<CommandBuffer> commands = CommandBufferPool::Get(std::string(RenderTag));
    // On a camera's first frame nothing had recorded a source when the pass was configured,
    // so the targets are allocated here, before the first copy into them.
    if (!_targetsAllocated)
        AllocateTargets(*commands, data.cameraTarget);
    commands->SetGlobalFloatValue("_offset", 1.5f);
    commands->BlitThrough(_source, _tmpRT1, _material);
    for (int i = 2; i <= n - 1; ++i) {
        commands->SetGlobalFloatValue("_offset", static_cast<float>(i) - 0.5f);
        commands->BlitThrough(_tmpRT1, _tmpRT2, _material);
        // The newest picture is again in _tmpRT1, ready to be read next. Both targets have the
        // same size, so their exchange may carry over to later frames.
        std::swap(_tmpRT1, _tmpRT2);
    }
    commands->SetGlobalFloatValue("_offset", static_cast<float>(n) - 0.5f);
    commands->BlitThrough(_tmpRT1, _source, _material);
    context.ExecuteCommandBuffer(*commands);
    CommandBufferPool::Release(std::move(commands));
}

void BlurRenderFeature::Create()
{
    _scriptablePass = std::make_unique<CustomRenderPass>(engine::RenderPassEvent::AfterRenderingTransparents, _volumes);
}

void BlurRenderFeature::AddRenderPasses(engine::RenderPassQueue& queue, const engine::RenderingData& data)
{
    (void)data;
    queue.EnqueuePass(*_scriptablePass);
}

void BlurShader::Register()
{
    engine::Shader::Register(
        std::make_shared<engine::Shader>(std::string(BlurRenderFeature::CustomRenderPass::ShaderName),
            [](const engine::ShaderInputs& inputs, engine::PixelImage& destination) {
                const engine::PixelImage& source = inputs.source;
                const float offset = inputs.GlobalFloat("_offset");
                const float scaleX = float(source.width) / float(destination.width);
                const float scaleY = float(source.height) / float(destination.height);
                for (int y = 0; y < destination.height; ++y) {
                    for (int x = 0; x < destination.width; ++x) {
                        // Maps the centre of the target pixel to the source: from 200 to 100
                        // pixels wide the scale is 2, so x = 0 gives u = 1. An offset of 1.5 then
                        // samples at -0.5 and 2.5.
                        const float u = (float(x) + 0.5f) * scaleX;
                        const float v = (float(y) + 0.5f) * scaleY;
                        float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                        float tap[4];
                        for (const auto& [dx, dy] :
                            {std::pair {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}}) {
                            source.Sample(u + dx * offset, v + dy * offset, tap);
                            for (int c = 0; c < 4; ++c)
                                sum[c] += tap[c];
                        }
                        // Four bytes per pixel, row by row: at width 100, the pixel x = 3, y = 2
                        // starts at byte 812.
                        uint8_t* out = &destination.pixels[(size_t(y) * size_t(destination.width) + size_t(x)) * 4];
                        // A sum of 101 averages to 25.25 and is stored as 25; the clamp keeps the
                        // rounded value within a byte.
                        for (int c = 0; c < 4; ++c)
                            out[c] = static_cast<uint8_t>(std::clamp(std::lround(sum[c] * 0.25f), 0L, 255L));
                    }
                }
            }));
}

} // namespace ostrel::Rendering
