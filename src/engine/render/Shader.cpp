/*
 * Keeps one process-wide table of shaders by name and another that numbers property names. Lookups
 * hand out shared ownership, so a shader already found outlives its replacement or removal from
 * the table.
 */
#include "engine/render/Shader.h"

#include <utility>

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const Shader>, std::less<>>& Shaders()
{
    static std::map<std::string, std::shared_ptr<const Shader>, std::less<>> shaders;
    return shaders;
}

} // namespace

std::shared_ptr<const Shader> Shader::Find(std::string_view name)
{
    auto found = Shaders().find(name);
    return found == Shaders().end() ? nullptr : found->second;
}

void Shader::Register(std::shared_ptr<const Shader> shader)
{
    // Copied out first, because the shader itself is moved on the next line.
    std::string name = shader->Name();
    Shaders()[std::move(name)] = std::move(shader);
}

void Shader::Unregister(std::string_view name)
{
    if (auto found = Shaders().find(name); found != Shaders().end())
        Shaders().erase(found);
}

int Shader::PropertyToId(std::string_view name)
{
    static std::map<std::string, int, std::less<>> ids;
    if (auto found = ids.find(name); found != ids.end())
        return found->second;
    // Entries are never erased, so size plus one is always unused: the first name gets 1, the
    // second 2.
    const int id = static_cast<int>(ids.size()) + 1;
    ids.emplace(std::string(name), id);
    return id;
}

} // namespace engine
