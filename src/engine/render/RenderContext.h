#pragma once

#include "engine/render/CommandBuffer.h"
#include "engine/render/PixelImage.h"

#include <functional>
#include <map>
#include <string>

namespace engine {

// Carries out command buffers for one camera: temporary targets live in memory until released
// or until the context ends with its camera; the camera's colour target is read and written
// through the two functions it is given. A command that names a temporary target never
// allocated draws nothing and says so in the log, as a copy into nothing would.
class RenderContext {
public:
    using ReadTarget = std::function<PixelImage()>;
    using WriteTarget = std::function<void(const PixelImage&)>;

    RenderContext(ReadTarget readCameraTarget, WriteTarget writeCameraTarget,
        std::map<std::string, float, std::less<>>& globalFloats);

    void ExecuteCommandBuffer(const CommandBuffer& commands);

    bool HasTemporary(int id) const { return _temporaries.contains(id); }
    // Null when not allocated.
    const PixelImage* Temporary(int id) const;

private:
    void Blit(const CommandBuffer::Blit& blit);

    ReadTarget _readCameraTarget;
    WriteTarget _writeCameraTarget;
    std::map<std::string, float, std::less<>>& _globalFloats;
    std::map<int, PixelImage> _temporaries;
};

} // namespace engine
