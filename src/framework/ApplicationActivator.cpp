/*
 * Creates the application once and ties its life to this component: the first activator survives
 * scene loads, gives its application a resource loader and starts it on the active root view, and
 * its destruction disposes that application.
 */
#include "framework/ApplicationActivator.h"

#include "framework/AddressableResourceLoader.h"
#include "framework/Application.h"
#include "framework/RootView.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectPtr.h"
#include "engine/core/SceneRegistry.h"

namespace ostrel {
namespace {

engine::ObjectPtr<ApplicationActivator>& Registered()
{
    static engine::ObjectPtr<ApplicationActivator> activator;
    return activator;
}

} // namespace

void ApplicationActivator::OnCreate()
{
    if (Registered()) {
        // A duplicate leaves before making an application, so its OnDestroy has nothing to
        // dispose.
        engine::Destroy(GetNode());
        return;
    }
    engine::KeepAcrossScenes(GetNode());
    Registered() = this;

    _application = std::make_shared<Application>();
    _application->SetResourceLoader(std::make_shared<AddressableResourceLoader>(engine::AssetSystem::Current()));

    RootView* rootView = engine::FindFirstActive<RootView>();
    // Without a root view, or with one naming no presenter, the application exists but is not
    // started.
    if (!rootView)
        return;
    std::optional<PresenterType> presenterType = rootView->RootPresenterAttribute();
    if (!presenterType)
        return;
    _application->Start(PresenterLocator(*presenterType), *rootView);
}

void ApplicationActivator::OnDestroy()
{
    if (_application)
        _application->Dispose();
}

} // namespace ostrel
