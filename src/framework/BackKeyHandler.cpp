/*
 * Creates a scene-surviving object that forwards the input router's back-key events to its own
 * subject from OnCreate until OnDestroy.
 */
#include "framework/BackKeyHandler.h"

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/SceneRegistry.h"
#include "engine/ui/InputRouter.h"

namespace ostrel {

BackKeyHandler& BackKeyHandler::Instantiate()
{
    engine::Node& node = engine::Node::Create("BackKeyHandler");
    engine::KeepAcrossScenes(node);
    return node.AddComponent<BackKeyHandler>();
}

void BackKeyHandler::OnCreate()
{
    _backKeyInput = Loop().Service<engine::InputRouter>().BackKeyObservable().Subscribe(
        [this] { _backKeySubject.OnNext(engine::Unit {}); });
}

void BackKeyHandler::OnDestroy()
{
    // The subscription captures this, so it must end before the component does.
    if (_backKeyInput)
        _backKeyInput->Dispose();
}

void BackKeyHandler::Dispose()
{
    engine::Destroy(GetNode());
}

} // namespace ostrel
