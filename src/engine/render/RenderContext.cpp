/*
 * Plays a command buffer back against pictures in memory. Commands run in recorded order: they
 * allocate or drop temporary targets, set shared shader floats, or run a shader from one target
 * into another. Temporaries persist between buffers run on the same context, so one buffer can
 * allocate what a later one uses. The camera's picture is fetched and stored through callbacks.
 */
#include "engine/render/RenderContext.h"

#include "engine/log/Log.h"
#include "engine/render/Shader.h"
#include "engine/ui/Material.h"

#include <string>
#include <type_traits>

namespace engine {

RenderContext::RenderContext(
    ReadTarget readCameraTarget, WriteTarget writeCameraTarget, std::map<std::string, float, std::less<>>& globalFloats)
    : _readCameraTarget(std::move(readCameraTarget)),
      _writeCameraTarget(std::move(writeCameraTarget)),
      _globalFloats(globalFloats)
{
}

const PixelImage* RenderContext::Temporary(int id) const
{
    // The pointer holds until that id is released; allocating the id again overwrites the picture
    // behind it.
    auto found = _temporaries.find(id);
    return found == _temporaries.end() ? nullptr : &found->second;
}

void RenderContext::ExecuteCommandBuffer(const CommandBuffer& commands)
{
    for (const CommandBuffer::Command& command : commands.Commands()) {
        std::visit(
            [&](const auto& step) {
                using Step = std::decay_t<decltype(step)>;
                if constexpr (std::is_same_v<Step, CommandBuffer::GetTemporary>) {
                    // Allocating an id already in use replaces its picture with a zeroed one of
                    // the new size. Only the size matters here; depth, filter and format are not
                    // read.
                    _temporaries[step.id] = PixelImage(step.width, step.height);
                } else if constexpr (std::is_same_v<Step, CommandBuffer::ReleaseTemporary>) {
                    _temporaries.erase(step.id);
                } else if constexpr (std::is_same_v<Step, CommandBuffer::SetGlobalFloat>) {
                    _globalFloats[step.name] = step.value;
                } else {
                    Blit(step);
                }
            },
            command);
    }
}

void RenderContext::Blit(const CommandBuffer::Blit& blit)
{
    auto missing = [](RenderTargetId target) {
        Log::Error("a copy names render target " + std::to_string(target.id) + ", which is not allocated");
    };
    PixelImage cameraSource;
    const PixelImage* source = nullptr;
    if (blit.source.IsCameraTarget()) {
        cameraSource = _readCameraTarget();
        source = &cameraSource;
    } else if (!(source = Temporary(blit.source.id))) {
        missing(blit.source);
        return;
    }
    PixelImage* destination = nullptr;
    PixelImage cameraDestination;
    if (blit.destination.IsCameraTarget()) {
        // Fetched even though it is about to be drawn into: this gives the shader a picture of the
        // frame's size that starts with its current content.
        cameraDestination = _readCameraTarget();
        destination = &cameraDestination;
    } else if (auto found = _temporaries.find(blit.destination.id); found != _temporaries.end()) {
        destination = &found->second;
    } else {
        missing(blit.destination);
        return;
    }
    if (source->width < 1 || source->height < 1 || destination->width < 1 || destination->height < 1)
        return;
    // A null material ends up as a null shader, so the check below also guards the dereference of
    // the material in Run.
    const std::shared_ptr<const Shader> shader = blit.material ? Shader::Find(blit.material->ShaderName()) : nullptr;
    if (!shader) {
        Log::Error("a copy has no shader to run");
        return;
    }
    // Source and destination may be the same target: the shader reads a copy.
    const PixelImage input = *source;
    shader->Run(ShaderInputs {input, *blit.material, _globalFloats}, *destination);
    // A temporary was changed in place through its pointer; the camera's picture is a local copy
    // and has to be sent back.
    if (blit.destination.IsCameraTarget())
        _writeCameraTarget(*destination);
}

} // namespace engine
