/*
 * Records drawing commands as plain values in call order and recycles the buffers that hold them.
 * Nothing is drawn here; the list is read when a render context executes it. The pool is one list
 * shared by the whole process, and ownership moves out with Get and back with Release.
 */
#include "engine/render/CommandBuffer.h"

#include <algorithm>

namespace engine {

void CommandBuffer::GetTemporaryRT(
    int id, int width, int height, int depthBits, FilterMode filter, RenderTextureFormat format)
{
    _commands.emplace_back(GetTemporary {id, std::max(1, width), std::max(1, height), depthBits, filter, format});
}

void CommandBuffer::SetGlobalFloatValue(std::string name, float value)
{
    _commands.emplace_back(SetGlobalFloat {std::move(name), value});
}

void CommandBuffer::BlitThrough(
    RenderTargetId source, RenderTargetId destination, std::shared_ptr<const Material> material)
{
    // The buffer shares the material, so it stays alive until the command is cleared.
    _commands.emplace_back(Blit {source, destination, std::move(material)});
}

namespace {

// A few are ever in use at once; more are dropped rather than kept.
constexpr size_t MaxPooled = 8;

std::vector<std::unique_ptr<CommandBuffer>>& Pooled()
{
    static std::vector<std::unique_ptr<CommandBuffer>> pooled;
    return pooled;
}

} // namespace

std::unique_ptr<CommandBuffer> CommandBufferPool::Get(std::string name)
{
    std::vector<std::unique_ptr<CommandBuffer>>& pooled = Pooled();
    if (pooled.empty())
        return std::make_unique<CommandBuffer>(std::move(name));
    // Released buffers were cleared on the way in, so only the name needs replacing.
    std::unique_ptr<CommandBuffer> buffer = std::move(pooled.back());
    pooled.pop_back();
    buffer->SetName(std::move(name));
    return buffer;
}

void CommandBufferPool::Release(std::unique_ptr<CommandBuffer> buffer)
{
    if (!buffer)
        return;
    // Cleared at once rather than in Get, so a pooled buffer does not hold on to materials.
    buffer->Clear();
    if (Pooled().size() < MaxPooled)
        Pooled().push_back(std::move(buffer));
}

} // namespace engine
