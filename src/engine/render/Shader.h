#pragma once

#include "engine/render/PixelImage.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material;

// What a full-screen copy through a material computes: the destination's pixels from the
// source's, the material's own properties and the global floats set by command buffers.
struct ShaderInputs {
    const PixelImage& source;
    const Material& material;
    const std::map<std::string, float, std::less<>>& globalFloats;

    float GlobalFloat(std::string_view name) const
    {
        auto found = globalFloats.find(name);
        return found == globalFloats.end() ? 0.0f : found->second;
    }
};

// A full-screen shader, found by name. Shaders are the client's assets: it registers them
// before they are looked up.
class Shader {
public:
    using Program = std::function<void(const ShaderInputs& inputs, PixelImage& destination)>;

    Shader(std::string name, Program program) : _name(std::move(name)), _program(std::move(program)) { }

    const std::string& Name() const { return _name; }
    void Run(const ShaderInputs& inputs, PixelImage& destination) const { _program(inputs, destination); }

    // Null when no shader of that name is registered.
    static std::shared_ptr<const Shader> Find(std::string_view name);
    // Replaces a shader of the same name.
    static void Register(std::shared_ptr<const Shader> shader);
    static void Unregister(std::string_view name);

    // A stable number for a property name, as command buffers and targets are keyed by.
    static int PropertyToId(std::string_view name);

private:
    std::string _name;
    Program _program;
};

} // namespace engine
