#pragma once

#include "engine/core/Color.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

class RenderTexture;
class Texture2D;

// What a graphic or a mesh is drawn with beyond its geometry: a shader, by name, the float
// properties it reads, a colour and a main texture (a picture or a render texture, whichever
// was set last). Shared by what is drawn with it.
class Material {
public:
    explicit Material(std::string shaderName) : _shaderName(std::move(shaderName)) { }

    const std::string& ShaderName() const { return _shaderName; }

    bool HasFloat(std::string_view name) const { return _floats.find(name) != _floats.end(); }
    // 0 for a property never set.
    float GetFloat(std::string_view name) const
    {
        auto found = _floats.find(name);
        return found == _floats.end() ? 0.0f : found->second;
    }
    void SetFloat(std::string_view name, float value) { _floats[std::string(name)] = value; }

    Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

    const std::shared_ptr<const Texture2D>& MainTexture() const { return _mainTexture; }
    void SetMainTexture(std::shared_ptr<const Texture2D> texture)
    {
        _mainTexture = std::move(texture);
        _mainRenderTexture.reset();
    }
    const std::shared_ptr<RenderTexture>& MainRenderTexture() const { return _mainRenderTexture; }
    void SetMainRenderTexture(std::shared_ptr<RenderTexture> texture)
    {
        _mainRenderTexture = std::move(texture);
        _mainTexture.reset();
    }

private:
    std::string _shaderName;
    std::map<std::string, float, std::less<>> _floats;
    Color _color;
    std::shared_ptr<const Texture2D> _mainTexture;
    std::shared_ptr<RenderTexture> _mainRenderTexture;
};

} // namespace engine
