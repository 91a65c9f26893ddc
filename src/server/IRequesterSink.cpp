/*
 * Remembers the installed sink weakly for the whole process; Current gives null once its owner has
 * let it go.
 */
#include "server/IRequesterSink.h"

namespace ostrel {
namespace {

std::weak_ptr<IRequesterSink>& Installed()
{
    static std::weak_ptr<IRequesterSink> sink;
    return sink;
}

} // namespace

std::shared_ptr<IRequesterSink> IRequesterSink::Current()
{
    return Installed().lock();
}

void IRequesterSink::Install(std::weak_ptr<IRequesterSink> sink)
{
    Installed() = std::move(sink);
}

} // namespace ostrel
