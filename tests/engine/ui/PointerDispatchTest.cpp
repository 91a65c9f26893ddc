/*
 * Drives the input router with scripted pointer, key and text events and checks which handlers
 * hear of them and in what order. A test queues events, runs a frame of the loop, and compares the
 * shared log with the expected sequence, so the order of log entries is itself under test.
 * Recorders on two boxes side by side write that log. The later part swaps in a handler that calls
 * back into the router, destroys its node or throws while an event is being delivered, then taps
 * the second box to see that input still flows.
 */
#include "UiTestTree.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/PointerClickTrigger.h"
#include "engine/ui/PointerDownTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
namespace {

using testing::MakeBox;
using testing::MakeCanvas;
using Log = std::vector<std::string>;

// Logs every pointer event it receives as "<node>:<event>".
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IPointerEnterHandler,
                        public IPointerExitHandler {
public:
    explicit PointerRecorder(Log& log) : _log(log) { }
    void OnPointerDown(const PointerEventData&) override { Add("down"); }
    void OnPointerUp(const PointerEventData&) override { Add("up"); }
    void OnPointerClick(const PointerEventData&) override { Add("click"); }
    void OnPointerEnter(const PointerEventData&) override { Add("enter"); }
    void OnPointerExit(const PointerEventData&) override { Add("exit"); }

    // Optional hook that lets a test act from inside the down handler. An empty function is
    // skipped.
    std::function<void()> onDown;

private:
    // The entry is written before the hook runs, because the hook may throw or destroy this very
    // component. Nothing here may touch a member after onDown() returns.
    void Add(const char* what)
    {
        _log.push_back(GetNode().Name() + ":" + what);
        if (std::string(what) == "down" && onDown)
            onDown();
    }
    Log& _log;
};

// Handles drags but no presses, so a node that carries it can take over a drag while down, up and
// click still go to a PointerRecorder below it.
class DragRecorder : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    explicit DragRecorder(Log& log) : _log(log) { }
    void OnBeginDrag(const PointerEventData&) override { _log.push_back(GetNode().Name() + ":beginDrag"); }
    void OnDrag(const PointerEventData&) override { _log.push_back(GetNode().Name() + ":drag"); }
    void OnEndDrag(const PointerEventData&) override { _log.push_back(GetNode().Name() + ":endDrag"); }

private:
    Log& _log;
};

// Positions matched to the fixture's boxes: a covers x 0 to 500 and b covers x 600 to 1000, both
// with y 0 to 500. Moving a box means moving these points with it.
constexpr Vector2 OnA {100.0f, 100.0f};
constexpr Vector2 OnB {700.0f, 100.0f};
// At y 1800 this lies above the boxes that the tests in this file place, the highest of which end
// at 1500.
constexpr Vector2 OnNothing {100.0f, 1800.0f};

// Holds the loop, the log and two boxes that are siblings under one canvas. As siblings, neither
// receives events meant for the other, and a->Parent() gives the tests the canvas.
class PointerDispatch : public ::testing::Test {
protected:
    PointerDispatch()
    {
        Node& canvas = MakeCanvas("Canvas").GetNode();
        a = &MakeBox("a", canvas, {0.0f, 0.0f, 500.0f, 500.0f}).GetNode();
        b = &MakeBox("b", canvas, {600.0f, 0.0f, 400.0f, 500.0f}).GetNode();
        a->AddComponent<PointerRecorder>(log);
        b->AddComponent<PointerRecorder>(log);
    }

    // Queued input reaches the handlers during this call, so a test queues first, runs a frame,
    // then looks at the log.
    void Frame() { loop.RunFrame(1.0f / 60.0f); }
    InputQueue& Queue() { return loop.Service<InputRouter>().Queue(); }

    FrameLoop loop;
    Log log;
    Node* a = nullptr;
    Node* b = nullptr;
};

// Enter comes before down because the pointer first appears over the box with the press. Exit
// comes last because a lifted pointer is no longer over anything.
TEST_F(PointerDispatch, TapGivesEnterDownUpClickExit)
{
    Queue().PointerDown(OnA);
    Queue().PointerUp(OnA);
    EXPECT_TRUE(log.empty()) << "input waits for the Input phase";
    Frame();
    EXPECT_EQ(log, (Log {"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
}

// Up belongs to the pressed object wherever the pointer is lifted, while click also needs the
// pointer to be back over that object. In ReleasedElsewhere the pointer has already entered b, yet
// "a:up" is logged, b gets no up, and nobody gets a click.
TEST_F(PointerDispatch, ClickNeedsDownAndUpOnTheSameObject)
{
    struct Case {
        const char* name;
        std::vector<Vector2> moves;
        Vector2 release;
        Log expected;
    };
    const Case cases[] = {
        {"ReleasedElsewhere", {OnB}, OnB, {"a:enter", "a:down", "a:exit", "b:enter", "a:up", "b:exit"}},
        {"DraggedOffAndBack", {OnB, OnA}, OnA,
            {"a:enter", "a:down", "a:exit", "b:enter", "b:exit", "a:enter", "a:up", "a:click", "a:exit"}},
        {"ReleasedOverNothing", {OnNothing}, OnNothing, {"a:enter", "a:down", "a:exit", "a:up"}},
        {"MovedWithinTheObject", {{120.0f, 130.0f}}, {150.0f, 150.0f},
            {"a:enter", "a:down", "a:up", "a:click", "a:exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run on the same tree and log. Each one ends with its pointer released, so the
        // next press starts from a clean state.
        log.clear();
        Queue().PointerDown(OnA);
        for (Vector2 move : c.moves)
            Queue().PointerMove(move);
        Queue().PointerUp(c.release);
        Frame();
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(PointerDispatch, PressAndReleaseInDifferentFramesStillClick)
{
    Queue().PointerDown(OnA);
    Frame();
    EXPECT_TRUE(loop.Service<InputRouter>().IsPointerDown(0));
    // A frame without input while the pointer is held must add nothing: the expected log has one
    // enter and one down, not one for each frame.
    Frame();
    Queue().PointerUp(OnA);
    Frame();
    EXPECT_EQ(log, (Log {"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
}

TEST_F(PointerDispatch, EventsGoUpToTheFirstNodeWithAnEnabledHandler)
{
    // The label covers (10, 10) to (60, 60) inside a, so a press at (20, 20) lands on it. It has
    // no handler of its own yet, and the search goes up to a.
    Node& label = MakeBox("label", *a, {10.0f, 10.0f, 50.0f, 50.0f}).GetNode();
    Queue().PointerDown({20.0f, 20.0f});
    Queue().PointerUp({20.0f, 20.0f});
    Frame();
    EXPECT_EQ(log, (Log {"a:enter", "a:down", "a:up", "a:click", "a:exit"}));

    log.clear();
    PointerRecorder& own = label.AddComponent<PointerRecorder>(log);
    own.SetEnabled(false);
    Queue().PointerDown({20.0f, 20.0f});
    Queue().PointerUp({20.0f, 20.0f});
    Frame();
    EXPECT_EQ(log, (Log {"a:enter", "a:down", "a:up", "a:click", "a:exit"}))
        << "a disabled handler passes the event on";
}

// Enter and exit go to the whole chain of nodes under the pointer, whereas down and up stop at the
// first handler. So a gets "a:enter" and "a:exit" but no down, which label takes. The later
// "label:up" shows that the press stays with label after the pointer has moved to b.
TEST_F(PointerDispatch, EnterGoesFromTheTopDownAndExitFromTheBottomUp)
{
    Node& label = MakeBox("label", *a, {10.0f, 10.0f, 50.0f, 50.0f}).GetNode();
    label.AddComponent<PointerRecorder>(log);
    Queue().PointerDown({20.0f, 20.0f});
    Queue().PointerMove(OnB);
    Queue().PointerUp(OnB);
    Frame();
    EXPECT_EQ(
        log, (Log {"a:enter", "label:enter", "label:down", "label:exit", "a:exit", "b:enter", "label:up", "b:exit"}));
}

TEST_F(PointerDispatch, DraggingSomethingElseReleasesThePress)
{
    // A drag handler above the pressed object, as a scroll view holds its cells.
    Node& list = *a->Parent();
    // The recorder sits on the canvas, the parent of a, so the object that is dragged differs from
    // the one that is pressed.
    list.AddComponent<DragRecorder>(log);
    Queue().PointerDown(OnA);
    Queue().PointerMove(OnA + Vector2 {5.0f, 0.0f}); // under the threshold
    Queue().PointerMove(OnA + Vector2 {0.0f, 50.0f}); // past it
    Queue().PointerUp(OnA + Vector2 {0.0f, 60.0f});
    Frame();
    // The first move is 5 units from the press and logs nothing. The second is 50 units away: the
    // canvas begins its drag, a gets its up at once, and the drag itself follows. The real release
    // therefore brings endDrag but neither a second "a:up" nor a click. The pointer was over a
    // throughout, so "a:exit" comes last.
    EXPECT_EQ(log, (Log {"a:enter", "a:down", "Canvas:beginDrag", "a:up", "Canvas:drag", "Canvas:endDrag", "a:exit"}));
}

TEST_F(PointerDispatch, HandlerDestroyingItsObjectEndsThePressQuietly)
{
    // After this hook the pointer a dangles, so the rest of the test must not use it. The router
    // in turn has to forget the pressed and the hovered node: no up or exit of a follows, and b
    // gets enter and exit but no up, as the press was not its own.
    a->GetComponent<PointerRecorder>()->onDown = [this] { DestroyNow(*a); };
    Queue().PointerDown(OnA);
    Queue().PointerMove(OnB);
    Queue().PointerUp(OnB);
    Frame();
    EXPECT_EQ(log, (Log {"a:enter", "a:down", "b:enter", "b:exit"}));
}

// The exception leaves through Frame() with three events still queued. The down that threw is not
// delivered again, but the press it began stands, so the next frame starts with "a:up" and
// "a:click" and then handles the tap on b.
TEST_F(PointerDispatch, HandlerThatThrowsLeavesLaterEventsForTheNextFrame)
{
    a->GetComponent<PointerRecorder>()->onDown = [] { throw std::runtime_error("handler failed"); };
    Queue().PointerDown(OnA);
    Queue().PointerUp(OnA);
    Queue().PointerDown(OnB);
    Queue().PointerUp(OnB);
    EXPECT_THROW(Frame(), std::runtime_error);
    a->GetComponent<PointerRecorder>()->onDown = nullptr;
    log.clear();
    Frame();
    EXPECT_EQ(log, (Log {"a:up", "a:click", "a:exit", "b:enter", "b:down", "b:up", "b:click", "b:exit"}));
}

// The second argument is the pointer id. The two presses overlap, so each up has to be matched
// with the press of its own id. With one shared press, the down on b would replace the one on a
// and "a:click" would be lost.
TEST_F(PointerDispatch, TwoPointersAreTrackedApart)
{
    Queue().PointerDown(OnA, 0);
    Queue().PointerDown(OnB, 1);
    Queue().PointerUp(OnA, 0);
    Queue().PointerUp(OnB, 1);
    Frame();
    EXPECT_EQ(log,
        (Log {"a:enter", "a:down", "b:enter", "b:down", "a:up", "a:click", "a:exit", "b:up", "b:click", "b:exit"}));
}

TEST_F(PointerDispatch, TouchesShowWhatEachPointerDidThisFrame)
{
    InputRouter& router = loop.Service<InputRouter>();
    // Copies the touches into id and phase pairs in the router's order, so one comparison checks
    // the set, the order and the phases together.
    auto phases = [&] {
        std::vector<std::pair<int, TouchPhase>> seen;
        for (const Touch& touch : router.Touches())
            seen.emplace_back(touch.pointerId, touch.phase);
        return seen;
    };
    using Phases = std::vector<std::pair<int, TouchPhase>>;
    Queue().PointerDown(OnA, 0);
    Frame();
    EXPECT_EQ(phases(), (Phases {{0, TouchPhase::Began}}));
    Queue().PointerMove(OnB, 0);
    Queue().PointerDown(OnB, 1);
    Queue().PointerUp(OnB, 1); // a tap within one frame
    Frame();
    // Pointer 1 went down and up within this frame, yet it shows as Began now and as Ended in the
    // next frame. Code that polls once per frame thus sees both ends of a fast tap.
    EXPECT_EQ(phases(), (Phases {{0, TouchPhase::Moved}, {1, TouchPhase::Began}}));
    EXPECT_EQ(router.Touches()[0].position, OnB);
    Frame();
    EXPECT_EQ(phases(), (Phases {{0, TouchPhase::Stationary}, {1, TouchPhase::Ended}}));
    Queue().PointerUp(OnB, 0);
    Queue().PointerMove(OnA, 3); // a pointer that is not down is no touch
    Frame();
    EXPECT_EQ(phases(), (Phases {{0, TouchPhase::Ended}}));
    // Ended lasts for one frame, after which the touch leaves the list.
    Frame();
    EXPECT_TRUE(phases().empty());
}

TEST_F(PointerDispatch, AnotherBackendFeedsTheRouterUntilItIsRemoved)
{
    struct ScriptedBackend : InputBackend {
        // Hands over the events and leaves the list empty in one step, so a later poll does not
        // deliver them a second time.
        std::vector<InputEvent> Poll() override { return std::exchange(events, {}); }
        std::vector<InputEvent> events;
    };
    // The test keeps its own pointer to the backend so that it can fill in the events after the
    // router has been given it.
    auto backend = std::make_shared<ScriptedBackend>();
    InputRouter& router = loop.Service<InputRouter>();
    router.SetBackend(backend);
    backend->events = {{InputEventKind::PointerDown, 0, OnB, {}}, {InputEventKind::PointerUp, 0, OnB, {}}};
    Queue().PointerDown(OnA);
    Frame();
    EXPECT_EQ(log, (Log {"b:enter", "b:down", "b:up", "b:click", "b:exit"})) << "the queue is not read meanwhile";
    log.clear();
    // A null backend puts the queue back in charge. The down queued earlier was kept, not dropped,
    // which is why the up added here completes a whole tap on a.
    router.SetBackend(nullptr);
    Queue().PointerUp(OnA);
    Frame();
    EXPECT_EQ(log, (Log {"a:enter", "a:down", "a:up", "a:click", "a:exit"}));
}

// Two back presses within one frame count as two, not as one merged state, and they reach no
// pointer handler.
TEST_F(PointerDispatch, BackKeyIsAStream)
{
    int backs = 0;
    auto subscription = loop.Service<InputRouter>().BackKeyObservable().Subscribe([&] { ++backs; });
    Queue().BackKey();
    Queue().BackKey();
    Frame();
    EXPECT_EQ(backs, 2);
    EXPECT_TRUE(log.empty());
}

TEST_F(PointerDispatch, TriggersReportWhileEnabled)
{
    Node& canvas = *a->Parent();
    Node& area = MakeBox("area", canvas, {0.0f, 1000.0f, 500.0f, 500.0f}).GetNode();
    auto& down = area.AddComponent<PointerDownTrigger>();
    auto& click = area.AddComponent<PointerClickTrigger>();
    std::vector<std::string> seen;
    auto s1 = down.OnPointerDownAsObservable().Subscribe([&](const PointerEventData& data) {
        // The cast drops the decimals, so the entry reads "down@1100" and also proves that the
        // event carries the pointer's position.
        seen.push_back("down@" + std::to_string(static_cast<int>(data.position.y)));
    });
    auto s2 = click.OnPointerClickAsObservable().Subscribe([&](const PointerEventData&) { seen.push_back("click"); });

    Queue().PointerDown({100.0f, 1100.0f});
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string> {"down@1100"})) << "down fires on touch, before the release";
    Queue().PointerUp({100.0f, 1100.0f});
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string> {"down@1100", "click"}));

    down.SetEnabled(false);
    click.SetEnabled(false);
    Queue().PointerDown({100.0f, 1100.0f});
    Queue().PointerUp({100.0f, 1100.0f});
    Frame();
    EXPECT_EQ(seen.size(), 2u);

    // The third argument is the completion callback; the empty second one is skipped over.
    // Destroying the node completes the stream even though the trigger is disabled at that point.
    // Afterwards down and click refer to destroyed components and must not be used.
    bool completed = false;
    auto s3 = down.OnPointerDownAsObservable().Subscribe([](const PointerEventData&) {}, {}, [&] { completed = true; });
    DestroyNow(area);
    EXPECT_TRUE(completed);
}

TEST_F(PointerDispatch, ButtonClicksOnlyWhileInteractable)
{
    Node& canvas = *a->Parent();
    Node& node = MakeBox("button", canvas, {0.0f, 1000.0f, 500.0f, 500.0f}).GetNode();
    Button& button = node.AddComponent<Button>();
    int clicks = 0;
    auto subscription = button.OnClickAsObservable().Subscribe([&] { ++clicks; });
    auto tap = [&] {
        Queue().PointerDown({100.0f, 1100.0f});
        Queue().PointerUp({100.0f, 1100.0f});
        Frame();
    };
    tap();
    EXPECT_EQ(clicks, 1);

    button.SetInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);

    // The button's own flag is turned back on first, so that the next tap can fail for one reason
    // alone: the group on the canvas above it.
    button.SetInteractable(true);
    CanvasGroup& group = canvas.AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1) << "a group above that forbids interaction";
    group.SetInteractable(true);
    tap();
    EXPECT_EQ(clicks, 2);
}

// Pressed needs both a held pointer and that pointer being over the button. Moving off clears it,
// and moving back sets it again without a new down.
TEST_F(PointerDispatch, ButtonShowsPressedWhileHeldOverIt)
{
    Node& canvas = *a->Parent();
    Button& button = MakeBox("button", canvas, {0.0f, 1000.0f, 500.0f, 500.0f}).GetNode().AddComponent<Button>();
    Queue().PointerDown({100.0f, 1100.0f});
    Frame();
    EXPECT_TRUE(button.IsPressed());
    Queue().PointerMove(OnNothing);
    Frame();
    EXPECT_FALSE(button.IsPressed());
    Queue().PointerMove({100.0f, 1100.0f});
    Frame();
    EXPECT_TRUE(button.IsPressed());
    Queue().PointerUp({100.0f, 1100.0f});
    Frame();
    EXPECT_FALSE(button.IsPressed());
}

// Handlers that re-enter the router: at the first event of one kind, a handler (or the back
// key's subscriber) ends its own pointer, presses it again, moves it, destroys its node, or
// throws. Whatever it does, the router reads no freed state, loses no release, and goes on
// delivering input normally.
enum class Reentry { EndPointer, PressAgain, MovePointer, DestroyNode, Throw };

// The event must be spelled exactly as ReentrantHandler passes it to Seen(), since the two are
// compared as text. A name that matches nothing would make the handler do nothing, and the "event
// came" check would fail.
struct ReentryCase {
    const char* event;
    Reentry action;
};

// Takes every event kind on one node, so a single script can trigger each case. Because it handles
// both the press and the drag, starting the drag does not release the press, and a click can still
// follow.
class ReentrantHandler : public Component,
                         public IPointerDownHandler,
                         public IPointerUpHandler,
                         public IPointerClickHandler,
                         public IPointerEnterHandler,
                         public IPointerExitHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public ITextInputHandler {
public:
    ReentrantHandler(ReentryCase reentry, Log& log) : _case(reentry), _log(log) { }

    void OnPointerDown(const PointerEventData&) override { Seen("down"); }
    void OnPointerUp(const PointerEventData&) override { Seen("up"); }
    void OnPointerClick(const PointerEventData&) override { Seen("click"); }
    void OnPointerEnter(const PointerEventData&) override { Seen("enter"); }
    void OnPointerExit(const PointerEventData&) override { Seen("exit"); }
    void OnBeginDrag(const PointerEventData&) override { Seen("beginDrag"); }
    void OnDrag(const PointerEventData&) override { Seen("drag"); }
    void OnEndDrag(const PointerEventData&) override { Seen("endDrag"); }
    void OnFocus() override { }
    void OnFocusLost() override { }
    void OnTextInput(std::string_view) override { Seen("text"); }
    void OnBackspace() override { }
    void OnSubmit() override { }

    // Also the back key's subscriber.
    void Seen(const std::string& event)
    {
        // Logged before the action, so the entry is there even when the action throws or destroys
        // this handler.
        _log.push_back(event);
        // The action runs once. The flag is set before acting, because Dispatch() can bring the
        // same event back while this call is still running: PressAgain on "down" would otherwise
        // recurse without end. The exchange is reached only when the event matches, so other
        // events do not use up the one action.
        if (event != _case.event || std::exchange(_acted, true))
            return;
        InputRouter& router = Loop().Service<InputRouter>();
        switch (_case.action) {
        case Reentry::EndPointer:
            router.Dispatch({InputEventKind::PointerUp, 0, OnA, {}});
            break;
        case Reentry::PressAgain:
            router.Dispatch({InputEventKind::PointerDown, 0, OnA, {}});
            break;
        case Reentry::MovePointer:
            router.Dispatch({InputEventKind::PointerMove, 0, OnNothing, {}});
            break;
        case Reentry::DestroyNode:
            DestroyNow(GetNode()); // frees this handler: nothing after
            break;
        case Reentry::Throw:
            throw std::runtime_error("handler failed");
        }
    }

private:
    ReentryCase _case;
    Log& _log;
    bool _acted = false;
};

// Adds a parameter to the existing fixture, which gives these tests the same loop, boxes and log
// as the plain ones.
class ReentrantInput : public PointerDispatch, public ::testing::WithParamInterface<ReentryCase> { };

TEST_P(ReentrantInput, LeavesTheRouterSoundAndLosesNoRelease)
{
    Log seen;
    // This pointer tests false once the handler is destroyed. The back key's subscriber and the
    // balance checks below depend on that in the DestroyNode cases.
    ObjectPtr<ReentrantHandler> handler = a->AddComponent<ReentrantHandler>(GetParam(), seen);
    auto subscription = loop.Service<InputRouter>().BackKeyObservable().Subscribe([&] {
        if (handler)
            handler->Seen("back");
    });
    // The script gives each event kind a chance to occur: the press brings enter and down, then
    // come text and back, a 30 unit move begins the drag, the trip to b and back brings exit and
    // further drags, and the release over a brings up, click and endDrag.
    Queue().PointerDown(OnA);
    Queue().TypeText("x");
    Queue().BackKey();
    Queue().PointerMove(OnA + Vector2 {0.0f, 30.0f}); // begins the drag
    Queue().PointerMove(OnB);
    Queue().PointerMove(OnA);
    Queue().PointerUp(OnA);
    Queue().PointerUp(OnNothing); // ends a press that a handler began again
    int throws = 0;
    // An exception cuts a frame short and leaves the remaining events for the next one. The
    // handler throws at most once, so three frames are enough to drain the queue.
    for (int frame = 0; frame < 3; ++frame) {
        try {
            Frame();
        } catch (const std::runtime_error&) {
            ++throws;
        }
    }
    EXPECT_EQ(throws, GetParam().action == Reentry::Throw ? 1 : 0);
    EXPECT_FALSE(loop.Service<InputRouter>().IsPointerDown(0));
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), GetParam().event) != seen.end()) << "the event came";
    // Every beginning must have its end, also for presses that the handler itself made. A
    // destroyed handler is exempt, since it can no longer receive the closing events.
    if (handler) {
        auto count = [&](const char* event) { return std::count(seen.begin(), seen.end(), event); };
        EXPECT_EQ(count("enter"), count("exit"));
        EXPECT_EQ(count("down"), count("up"));
        EXPECT_EQ(count("beginDrag"), count("endDrag"));
    }

    // Box b had no part in the handler's action, so a complete tap on it shows that the router
    // kept nothing stale for pointer 0.
    log.clear();
    Queue().PointerDown(OnB);
    Queue().PointerUp(OnB);
    Frame();
    EXPECT_EQ(log, (Log {"b:enter", "b:down", "b:up", "b:click", "b:exit"}));
}

TEST_F(PointerDispatch, APressThatAReleaseHandlerBeginsIsNotOverwritten)
{
    // A second down of a pointer that is down releases it first; the release's handler presses
    // the pointer again, and that press is the one later released.
    Log seen;
    a->AddComponent<ReentrantHandler>(ReentryCase {"up", Reentry::PressAgain}, seen);
    Queue().PointerDown(OnA);
    Queue().PointerDown(OnB);
    Queue().PointerUp(OnNothing);
    Frame();
    // These are two whole presses of a. The first ends when the second down arrives at OnB; its up
    // makes the handler press again at OnA, and the release over nothing ends that one. Neither
    // gives a click, because the pointer had left a each time. The handler acts once, so the last
    // up starts no third press.
    EXPECT_EQ(seen, (Log {"enter", "down", "exit", "up", "enter", "down", "exit", "up"}));
    EXPECT_FALSE(loop.Service<InputRouter>().IsPointerDown(0));
}

// Crosses ten events with five actions, which gives 50 cases. An event added here must also be
// produced by the script in the test, or its cases fail.
std::vector<ReentryCase> AllReentries()
{
    std::vector<ReentryCase> cases;
    for (const char* event : {"enter", "down", "text", "back", "beginDrag", "drag", "exit", "up", "click", "endDrag"})
        for (Reentry action :
            {Reentry::EndPointer, Reentry::PressAgain, Reentry::MovePointer, Reentry::DestroyNode, Reentry::Throw})
            cases.push_back({event, action});
    return cases;
}

std::string ReentryName(const ::testing::TestParamInfo<ReentryCase>& info)
{
    // Indexed by the value of Reentry, so the order must follow the enum. For example,
    // {"beginDrag", Reentry::Throw} becomes "BeginDragThrows".
    static const char* const actions[]
        = {"EndsItsPointer", "PressesAgain", "MovesThePointer", "DestroysItsNode", "Throws"};
    std::string event = info.param.event;
    // The inner cast matters because toupper() is undefined for negative values, which a plain
    // char can hold.
    event[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(event[0])));
    return event + actions[static_cast<int>(info.param.action)];
}

INSTANTIATE_TEST_SUITE_P(Cases, ReentrantInput, ::testing::ValuesIn(AllReentries()), ReentryName);

} // namespace
} // namespace engine
