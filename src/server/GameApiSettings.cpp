/*
 * Holds one settings object for the whole process: the defaults until Install overwrites it in
 * place, which references from Current then show.
 */
#include "server/GameApiSettings.h"

namespace ostrel {
namespace {

GameApiSettings& Installed()
{
    static GameApiSettings settings;
    return settings;
}

} // namespace

const GameApiSettings& GameApiSettings::Current()
{
    return Installed();
}

void GameApiSettings::Install(GameApiSettings settings)
{
    Installed() = std::move(settings);
}

} // namespace ostrel
