// One tap (down and up, hit-tested and dispatched) on a canvas of 5,000 graphics, against an
// idle frame over the same tree and a bare loop testing the same graphics' rectangles.
#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputRouter.h"

#include "common/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace engine;

constexpr float Step = 1.0f / 60.0f;
constexpr int Panels = 50;
constexpr int ImagesPerPanel = 99; // with the panels' own images 5,000 graphics, and the button
constexpr Vector2 TapPoint {540.0f, 960.0f};

void Place(Node& node, Rect rect)
{
    RectTransform& transform = *node.GetRectTransform();
    transform.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    transform.SetPivot({0.0f, 0.0f});
    transform.SetAnchoredPosition(rect.Position());
    transform.SetSizeDelta(rect.Size());
}

// Overlapping full-screen panels of small tiles; a button on top of everything at the centre.
struct Tree {
    Tree()
    {
        Node& canvas = Node::CreateRect("Canvas");
        canvas.AddComponent<CanvasScaler>();
        canvas.AddComponent<Canvas>();
        for (int p = 0; p < Panels; ++p) {
            Node& panel = Node::CreateRect("Panel" + std::to_string(p), &canvas);
            Place(panel, {0.0f, 0.0f, 1080.0f, 1920.0f});
            graphics.push_back(&panel.AddComponent<Image>());
            for (int i = 0; i < ImagesPerPanel; ++i) {
                Node& tile = Node::CreateRect("Tile" + std::to_string(i), &panel);
                Place(tile, {static_cast<float>(i % 9) * 120.0f, static_cast<float>(i / 9) * 170.0f, 110.0f, 160.0f});
                graphics.push_back(&tile.AddComponent<Image>());
            }
        }
        Node& buttonNode = Node::CreateRect("Button", &canvas.Child(Panels - 1));
        Place(buttonNode, {440.0f, 900.0f, 200.0f, 120.0f});
        button = &buttonNode.AddComponent<Button>();
        graphics.push_back(&buttonNode.AddComponent<Image>());
        subscription = button->OnClickAsObservable().Subscribe([this] { ++clicks; });
    }

    std::vector<Graphic*> graphics;
    Button* button = nullptr;
    DisposablePtr subscription;
    long clicks = 0;
};

void TapFrame(benchmark::State& state)
{
    FrameLoop loop;
    Tree tree;
    InputQueue& queue = loop.Service<InputRouter>().Queue();
    for (auto _ : state) {
        queue.PointerDown(TapPoint);
        queue.PointerUp(TapPoint);
        loop.RunFrame(Step);
    }
    if (tree.clicks != static_cast<long>(state.iterations()))
        state.SkipWithError("a tap did not click the button");
    state.counters["graphics"] = static_cast<double>(tree.graphics.size());
}
BENCHMARK(TapFrame)->Unit(benchmark::kMicrosecond);

void IdleFrame(benchmark::State& state)
{
    FrameLoop loop;
    Tree tree;
    loop.Service<InputRouter>();
    for (auto _ : state)
        loop.RunFrame(Step);
}
BENCHMARK(IdleFrame)->Unit(benchmark::kMicrosecond);

// The least a hit-test must do, twice (down and up): every graphic's world rectangle
// against the point, keeping the last that contains it.
void BaselineRectLoop(benchmark::State& state)
{
    FrameLoop loop;
    Tree tree;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            Graphic* top = nullptr;
            for (Graphic* graphic : tree.graphics)
                if (graphic->Enabled() && graphic->RaycastTarget()
                    && graphic->GetRectTransform().WorldRect().Contains(TapPoint))
                    top = graphic;
            benchmark::DoNotOptimize(top);
        }
    }
}
BENCHMARK(BaselineRectLoop)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndCompare(argc, argv, [](const bench::RatioReporter& reporter) {
        reporter.PrintAddedCost("tap", "TapFrame", "IdleFrame", "BaselineRectLoop");
    });
}
