#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Material;

// A render target a command names: the camera's colour target, or a temporary one by its
// property id (Shader::PropertyToId).
struct RenderTargetId {
    static constexpr int CameraTargetId = 0;

    int id = CameraTargetId;

    static constexpr RenderTargetId CameraTarget() { return {}; }
    static constexpr RenderTargetId Temporary(int propertyId) { return {propertyId}; }
    constexpr bool IsCameraTarget() const { return id == CameraTargetId; }
    friend constexpr bool operator==(RenderTargetId, RenderTargetId) = default;
};

enum class FilterMode : uint8_t { Point, Bilinear };
enum class RenderTextureFormat : uint8_t { Rgba32 };

// Drawing work recorded now and carried out when a RenderContext executes the buffer.
class CommandBuffer {
public:
    struct GetTemporary {
        int id;
        int width;
        int height;
        int depthBits;
        FilterMode filter;
        RenderTextureFormat format;
    };
    struct ReleaseTemporary {
        int id;
    };
    struct SetGlobalFloat {
        std::string name;
        float value;
    };
    // A full-screen copy of the source into the destination through the material's shader.
    struct Blit {
        RenderTargetId source;
        RenderTargetId destination;
        std::shared_ptr<const Material> material;
    };
    using Command = std::variant<GetTemporary, ReleaseTemporary, SetGlobalFloat, Blit>;

    explicit CommandBuffer(std::string name = {}) : _name(std::move(name)) { }

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // Sizes below 1 become 1.
    void GetTemporaryRT(int id, int width, int height, int depthBits, FilterMode filter, RenderTextureFormat format);
    void ReleaseTemporaryRT(int id) { _commands.emplace_back(ReleaseTemporary {id}); }
    void SetGlobalFloatValue(std::string name, float value);
    void BlitThrough(RenderTargetId source, RenderTargetId destination, std::shared_ptr<const Material> material);

    const std::vector<Command>& Commands() const { return _commands; }
    void Clear() { _commands.clear(); }

private:
    std::string _name;
    std::vector<Command> _commands;
};

// Command buffers to reuse: a pass takes one each frame and gives it back when executed.
class CommandBufferPool {
public:
    static std::unique_ptr<CommandBuffer> Get(std::string name);
    // Clears it and keeps it for the next Get.
    static void Release(std::unique_ptr<CommandBuffer> buffer);
};

} // namespace engine
