#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// What a graphic is drawn with beyond its colour and picture: a shader, by name, and the
// float properties it reads. Shared by the graphics drawn with it.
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

private:
    std::string _shaderName;
    std::map<std::string, float, std::less<>> _floats;
};

} // namespace engine
