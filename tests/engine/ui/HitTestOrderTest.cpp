/*
 * Checks which graphic a point on the screen hits, and in which order overlapping ones are
 * reported. Most of the checks are table rows: each builds a small tree inside a live frame loop,
 * then the router is asked for the graphic at the screen centre and its node name is compared. The
 * later tests cover the full list of hits, the agreement between hit areas and world rectangles
 * under nested transforms, and the scaling of the canvas to the screen. Boxes are given as x, y,
 * width and height with y upwards.
 */
#include "UiTestTree.h"

#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/RectMask2D.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

using testing::MakeBox;
using testing::MakeCanvas;

constexpr Rect Full {0.0f, 0.0f, 1080.0f, 1920.0f};
// The middle of Full, so a box placed with Full directly on a canvas covers this probe point.
constexpr Vector2 Center {540.0f, 960.0f};

// The camera sits on a new node of its own. A higher depth draws later, but for an overlay camera
// in a stack the place in the stack decides instead.
Camera& MakeCamera(const std::string& name, float depth, CameraRenderType type = CameraRenderType::Base)
{
    Camera& camera = Node::Create(name).AddComponent<Camera>();
    camera.SetDepth(depth);
    camera.SetRenderType(type);
    return camera;
}

// One row of the table. The tree is built by a callback rather than stored, because the rows are
// created when the tests are registered, before the test body has made its frame loop.
struct HitCase {
    const char* name;
    std::function<void()> build;
    std::string expected; // name of the node on top at the centre; empty for nothing
};

class HitTestOrder : public ::testing::TestWithParam<HitCase> { };

TEST_P(HitTestOrder, FindsTheTargetDrawnOnTop)
{
    // Must exist before build() runs, since the nodes and the router service queried below belong
    // to it.
    FrameLoop loop;
    GetParam().build();
    Graphic* top = loop.Service<InputRouter>().Raycast(Center);
    // A null result becomes an empty name, so rows that expect no hit can use the same comparison.
    EXPECT_EQ(top ? top->GetNode().Name() : std::string(), GetParam().expected);
}

// The last argument turns each row's name into the test name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HitTestOrder,
    ::testing::Values(HitCase {"LaterSiblingIsOnTop",
                          [] {
                              Node& canvas = MakeCanvas("Canvas").GetNode();
                              MakeBox("first", canvas, Full);
                              MakeBox("second", canvas, Full);
                          },
                          "second"},
        HitCase {"ChildOverParent",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                Image& parent = MakeBox("parent", canvas, Full);
                MakeBox("child", parent.GetNode(), {500.0f, 900.0f, 100.0f, 100.0f});
                // A later sibling would win over both, but this one ends at (10, 10), far from the
                // centre, so the child is still the top hit there.
                MakeBox("after", canvas, {0.0f, 0.0f, 10.0f, 10.0f});
            },
            "child"},
        HitCase {"OnlyOverlapsCount",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                // Spans x from 0 up to but not including 540, and the probe is at exactly x 540.
                // Counting the right edge as inside would make this later sibling win.
                MakeBox("beside", canvas, {0.0f, 0.0f, 540.0f, 1920.0f}); // right edge excluded
            },
            "under"},
        HitCase {"InactiveIsSkipped",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                MakeBox("inactive", canvas, Full).GetNode().SetActive(false);
            },
            "under"},
        HitCase {"InactiveParentHidesChildren",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                Node& group = Node::CreateRect("group", &canvas);
                group.GetRectTransform()->Stretch();
                MakeBox("inside", group, Full);
                // Only the parent is switched off; the box inside stays active itself and must be
                // skipped because of its ancestor.
                group.SetActive(false);
            },
            "under"},
        HitCase {"DisabledGraphicIsSkipped",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                MakeBox("disabled", canvas, Full).SetEnabled(false);
            },
            "under"},
        HitCase {"NonRaycastTargetIsSkipped",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                MakeBox("decoration", canvas, Full).SetRaycastTarget(false);
            },
            "under"},
        HitCase {"TransparentGraphicStillBlocks",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                // Full transparency in the graphic's own colour does not stop touches, unlike a
                // canvas group with zero alpha.
                MakeBox("invisible", canvas, Full).SetColor(Color::Clear());
            },
            "invisible"},
        HitCase {"NonBlockingGroupIsSkipped",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                Image& top = MakeBox("top", canvas, Full);
                MakeBox("topChild", top.GetNode(), Full);
                // The group sits on the parent, yet it must take both the parent and its child out
                // of the hit test.
                top.GetNode().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
            },
            "under"},
        HitCase {"ZeroAlphaGroupIsSkipped",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                MakeBox("faded", canvas, Full).GetNode().AddComponent<CanvasGroup>().SetAlpha(0.0f);
            },
            "under"},
        HitCase {"AlphasMultiplyToZeroOnlyWhenOneIsZero",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                Image& outer = MakeBox("outer", canvas, Full);
                outer.GetNode().AddComponent<CanvasGroup>().SetAlpha(0.1f);
                // The combined alpha is 0.1 x 0.1 = 0.01: nearly invisible but not zero, so the
                // box still takes touches.
                MakeBox("inner", outer.GetNode(), Full).GetNode().AddComponent<CanvasGroup>().SetAlpha(0.1f);
            },
            "inner"},
        HitCase {"DisabledGroupHasNoEffect",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                CanvasGroup& group = MakeBox("top", canvas, Full).GetNode().AddComponent<CanvasGroup>();
                group.SetBlocksRaycasts(false);
                // A disabled group is ignored, so its request not to block touches no longer
                // applies and the box is hit.
                group.SetEnabled(false);
            },
            "top"},
        HitCase {"GroupIgnoringParentsBlocksAgain",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                Image& outer = MakeBox("outer", canvas, Full);
                outer.GetNode().AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
                MakeBox("inner", outer.GetNode(), Full)
                    .GetNode()
                    .AddComponent<CanvasGroup>()
                    .SetIgnoreParentGroups(true);
            },
            "inner"},
        HitCase {"HigherSortOrderWinsOverHierarchy",
            [] {
                // The winning canvas is created first, so creation order alone would give the
                // other answer; sort order 5 against 1 decides.
                MakeBox("front", MakeCanvas("High", nullptr, 5).GetNode(), Full);
                MakeBox("back", MakeCanvas("Low", nullptr, 1).GetNode(), Full);
            },
            "front"},
        HitCase {"NestedCanvasOverridingSortOrder",
            [] {
                Node& root = MakeCanvas("Root", nullptr, 0).GetNode();
                Node& nested = Node::CreateRect("Nested", &root);
                nested.GetRectTransform()->Stretch();
                Canvas& nestedCanvas = nested.AddComponent<Canvas>();
                // With the override, the nested canvas competes with its own order of 10 instead
                // of its root's 0, and so beats the other canvas at 5.
                nestedCanvas.SetOverrideSorting(true);
                nestedCanvas.SetSortOrder(10);
                MakeBox("raised", nested, Full);
                MakeBox("root", MakeCanvas("Other", nullptr, 5).GetNode(), Full);
            },
            "raised"},
        HitCase {"NestedCanvasWithoutOverrideDrawsWithItsParent",
            [] {
                Node& root = MakeCanvas("Root", nullptr, 0).GetNode();
                Node& nested = Node::CreateRect("Nested", &root);
                nested.GetRectTransform()->Stretch();
                // Without the override the 10 has no effect: the nested canvas stays at its root's
                // 0 and loses to the other canvas at 5.
                nested.AddComponent<Canvas>().SetSortOrder(10);
                MakeBox("inNested", nested, Full);
                MakeBox("other", MakeCanvas("Other", nullptr, 5).GetNode(), Full);
            },
            "other"},
        HitCase {"DisabledCanvasIsNeverHit",
            [] {
                MakeBox("under", MakeCanvas("Low", nullptr, 0).GetNode(), Full);
                Canvas& high = MakeCanvas("High", nullptr, 5);
                MakeBox("hidden", high.GetNode(), Full);
                high.SetEnabled(false);
            },
            "under"},
        HitCase {"DeeperCameraWinsOverSortOrder",
            [] {
                // The sort orders point the other way, -10 against 100, to show that camera depth,
                // 2 against 1, is compared first and sort order matters only between canvases of
                // equal standing.
                Canvas& near = MakeCanvas("Near", nullptr, -10);
                near.SetRenderCamera(&MakeCamera("NearCamera", 2.0f));
                MakeBox("near", near.GetNode(), Full);
                Canvas& far = MakeCanvas("Far", nullptr, 100);
                far.SetRenderCamera(&MakeCamera("FarCamera", 1.0f));
                MakeBox("far", far.GetNode(), Full);
            },
            "near"},
        HitCase {"CanvasWithoutCameraIsOverEveryCamera",
            [] {
                // Sort order -100 and the other camera's depth of 50 both favour the world canvas,
                // so the win can come only from having no camera.
                MakeBox("overlay", MakeCanvas("Overlay", nullptr, -100).GetNode(), Full);
                Canvas& withCamera = MakeCanvas("World", nullptr, 100);
                withCamera.SetRenderCamera(&MakeCamera("Camera", 50.0f));
                MakeBox("world", withCamera.GetNode(), Full);
            },
            "overlay"},
        HitCase {"StackedOverlayCameraIsOverItsBase",
            [] {
                Camera& base = MakeCamera("Base", 0.0f);
                // Both its depth, -5 against 0, and the dialog's sort order, 0 against 50, would
                // put it behind the page. Being stacked on the base camera outweighs both.
                Camera& overlay = MakeCamera("Overlay", -5.0f, CameraRenderType::Overlay);
                base.AddToStack(overlay);
                Canvas& dialog = MakeCanvas("Dialog", nullptr, 0);
                dialog.SetRenderCamera(&overlay);
                MakeBox("dialog", dialog.GetNode(), Full);
                Canvas& page = MakeCanvas("Page", nullptr, 50);
                page.SetRenderCamera(&base);
                MakeBox("page", page.GetNode(), Full);
            },
            "dialog"},
        HitCase {"UnstackedOverlayCameraDrawsNothing",
            [] {
                MakeCamera("Base", 0.0f);
                Canvas& dialog = MakeCanvas("Dialog", nullptr, 10);
                dialog.SetRenderCamera(&MakeCamera("Loose", 1.0f, CameraRenderType::Overlay));
                MakeBox("dialog", dialog.GetNode(), Full);
                MakeBox("page", MakeCanvas("Page").GetNode(), Full);
            },
            "page"},
        HitCase {"InactiveCameraDrawsNothing",
            [] {
                Camera& camera = MakeCamera("Camera", 0.0f);
                Canvas& canvas = MakeCanvas("Canvas");
                canvas.SetRenderCamera(&camera);
                MakeBox("box", canvas.GetNode(), Full);
                // A canvas whose camera is inactive is not treated as one without a camera: it
                // drops out of the hit test altogether, hence the empty result.
                camera.GetNode().SetActive(false);
            },
            ""},
        HitCase {"MaskClipsWhatLiesOutside",
            [] {
                Node& canvas = MakeCanvas("Canvas").GetNode();
                MakeBox("under", canvas, Full);
                Image& viewport = MakeBox("viewport", canvas, {0.0f, 0.0f, 1080.0f, 500.0f});
                viewport.GetNode().AddComponent<RectMask2D>();
                // The box itself reaches over the centre, but the mask limits hits to the
                // viewport, which ends at y 500, while the probe is at y 960.
                MakeBox("scrolledAway", viewport.GetNode(), Full);
            },
            "under"},
        HitCase {"OutsideAnyCanvasIsNotHit",
            [] {
                Node& loose = Node::CreateRect("loose");
                testing::Place(loose, Full);
                loose.AddComponent<Image>();
            },
            ""},
        HitCase {"NothingThere",
            [] {
                MakeBox("corner", MakeCanvas("Canvas").GetNode(), {0.0f, 0.0f, 100.0f, 100.0f});
            },
            ""}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// Shows the whole ordering at once: the canvas with the higher sort order comes first, then the
// siblings of the lower canvas from last to first. The small corner box is left out because it
// does not contain the point.
TEST(HitTest, RaycastAllListsEveryTargetTopmostFirst)
{
    FrameLoop loop;
    Node& low = MakeCanvas("Low", nullptr, 0).GetNode();
    MakeBox("a", low, Full);
    MakeBox("b", low, Full);
    MakeBox("c", MakeCanvas("High", nullptr, 1).GetNode(), Full);
    MakeBox("elsewhere", low, {0.0f, 0.0f, 10.0f, 10.0f});
    std::vector<std::string> names;
    for (Graphic* graphic : loop.Service<InputRouter>().RaycastAll(Center))
        names.push_back(graphic->GetNode().Name());
    EXPECT_EQ(names, (std::vector<std::string> {"c", "b", "a"}));
}

// Combines anchors, pivots, uneven scales, a plain transform and a mirrored node, then checks that
// the router and WorldRect() agree on each area to within half a unit. The expected edges come
// from WorldRect() itself, so this tests agreement between the two rather than fixed coordinates.
TEST(HitTest, HitAreaIsTheWorldRectThroughNestedLayouts)
{
    FrameLoop loop;
    Node& canvas = MakeCanvas("Canvas").GetNode();
    Node& panel = Node::CreateRect("panel", &canvas);
    RectTransform& panelRect = *panel.GetRectTransform();
    panelRect.SetAnchors({0.1f, 0.2f}, {0.9f, 0.6f});
    panelRect.SetSizeDelta({-40.0f, 30.0f});
    panelRect.SetPivot({0.25f, 0.75f});
    panelRect.SetAnchoredPosition({15.0f, -35.0f});
    panelRect.SetLocalScale({1.5f, 0.5f, 1.0f});
    Node& plain = Node::Create("plain", &panel); // a plain transform in between
    plain.GetTransform().SetLocalPosition({20.0f, 40.0f, 0.0f});
    // Scales multiply down the tree: 1.5 x 2 = 3 across and 0.5 x 2 = 1 up, so the 80 x 60 inner
    // rectangle measures 240 x 60 in the world.
    plain.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    Node& inner = Node::CreateRect("inner", &plain);
    RectTransform& innerRect = *inner.GetRectTransform();
    innerRect.SetSizeDelta({80.0f, 60.0f});
    innerRect.SetPivot({1.0f, 0.0f});
    innerRect.SetAnchoredPosition({-10.0f, 5.0f});
    Node& leaf = Node::CreateRect("leaf", &inner);
    RectTransform& leafRect = *leaf.GetRectTransform();
    leafRect.SetAnchors({0.5f, 0.0f}, {1.0f, 1.0f});
    // Added to the anchored span: half of 80 plus 10 gives a width of 50, and 60 minus 20 a height
    // of 40.
    leafRect.SetSizeDelta({10.0f, -20.0f});
    leafRect.SetLocalScale({-1.0f, 1.0f, 1.0f}); // mirrored, still the same area
    for (Node* node : {&panel, &inner, &leaf})
        node->AddComponent<Image>();

    InputRouter& router = loop.Service<InputRouter>();
    for (Node* node : {&panel, &inner, &leaf}) {
        SCOPED_TRACE(node->Name());
        const Rect world = node->GetRectTransform()->WorldRect();
        // The probes sit half a unit inside the edges, so a rectangle must be more than one unit
        // wide and high for them to fall within it.
        ASSERT_GT(world.width, 1.0f);
        ASSERT_GT(world.height, 1.0f);
        // Probe just inside and just outside each edge; the rectangles overlap, so look for
        // the node among everything at the point.
        auto hitsNode = [&](Vector2 point) {
            for (Graphic* graphic : router.RaycastAll(point))
                if (&graphic->GetNode() == node)
                    return true;
            return false;
        };
        EXPECT_TRUE(hitsNode(world.Center()));
        EXPECT_TRUE(hitsNode({world.XMin() + 0.5f, world.YMin() + 0.5f}));
        EXPECT_TRUE(hitsNode({world.XMax() - 0.5f, world.YMax() - 0.5f}));
        EXPECT_FALSE(hitsNode({world.XMin() - 0.5f, world.Center().y}));
        EXPECT_FALSE(hitsNode({world.XMax() + 0.5f, world.Center().y}));
        EXPECT_FALSE(hitsNode({world.Center().x, world.YMin() - 0.5f}));
        EXPECT_FALSE(hitsNode({world.Center().x, world.YMax() + 0.5f}));
    }
}

TEST(HitTest, CanvasScalerMapsTheReferenceLayoutOntoTheScreen)
{
    FrameLoop loop;
    // Half the reference size in both directions, so the expected scale factor is 0.5.
    loop.Service<Screen>().SetSize(540, 960);
    Canvas& canvas = MakeCanvas("Canvas");
    // Top-right quarter of the reference layout.
    MakeBox("quarter", canvas.GetNode(), {540.0f, 960.0f, 540.0f, 960.0f});
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    InputRouter& router = loop.Service<InputRouter>();
    // At scale 0.5 the box covers x 270 to 540 and y 480 to 960 on the screen, so x 300 is inside
    // and x 200 is not.
    EXPECT_NE(router.Raycast({300.0f, 500.0f}), nullptr);
    EXPECT_EQ(router.Raycast({200.0f, 500.0f}), nullptr);

    // A touch in the very frame the screen changes meets the new layout.
    int downs = 0;
    // Counts presses through a reference to the test's local variable, so that variable must
    // outlive the presses delivered here.
    struct DownCounter : Component, IPointerDownHandler {
        explicit DownCounter(int& count) : _count(count) { }
        void OnPointerDown(const PointerEventData&) override { ++_count; }
        int& _count;
    };
    canvas.GetNode().Child(0).AddComponent<DownCounter>(downs);
    loop.Service<Screen>().SetSize(1080, 1920);
    // At the new size the box starts at (540, 960), so the press is inside it. In the old layout x
    // 700 was beyond the 540-wide screen, so one press counted means the layout was refreshed
    // before the touch was dispatched.
    router.Queue().PointerDown({700.0f, 1000.0f});
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(downs, 1);
}

} // namespace
} // namespace engine
