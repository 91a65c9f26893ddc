/*
 * Checks two small components on bare nodes, without the application around them. One shows one of
 * two objects according to a flag; the other writes a float to a material while a frame runs, so
 * its effect is read after RunFrame.
 */
#include "framework/MaterialFloatController.h"
#include "framework/SwitchContentsView.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Node.h"

#include <gtest/gtest.h>

#include <memory>

namespace ostrel {
namespace {

TEST(SwitchContentsViewTest, ShowsOneOfItsTwoObjects)
{
    engine::FrameLoop loop;
    engine::Node& cell = engine::Node::Create("StoryCell");
    engine::Node& read = engine::Node::Create("Read", &cell);
    engine::Node& unread = engine::Node::Create("Unread", &cell);
    auto& view = cell.AddComponent<SwitchContentsView>();
    view.SetContents(&read, &unread);
    // On, off and on again covers both directions, each starting from the state the last call
    // left.
    for (bool isOn : {true, false, true}) {
        view.SwitchContents(isOn);
        EXPECT_EQ(read.ActiveSelf(), isOn);
        EXPECT_EQ(unread.ActiveSelf(), !isOn);
    }
    // The second object may be null; switching to it then just hides the first.
    view.SetContents(&read, nullptr);
    view.SwitchContents(false);
    EXPECT_FALSE(read.ActiveSelf());
}

TEST(MaterialFloatControllerTest, WritesTheMaterialOnlyWhenTheValueChanges)
{
    engine::FrameLoop loop;
    auto material = std::make_shared<engine::Material>("Character/Full");
    engine::Node& picture = engine::Node::Create("FullImage");
    auto& controller = picture.AddComponent<MaterialFloatController>();
    controller.SetMaterial(material);
    controller.SetShaderVariable("_Brightness");
    controller.SetValue(0.5f);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(material->GetFloat("_Brightness"), 0.5f);

    // Written by someone else: an unchanged value is not written again.
    material->SetFloat("_Brightness", 0.25f);
    // The controller compares with the value it wrote last, not with what the material holds. It
    // last wrote 0.5 and is still set to 0.5, so the foreign 0.25 survives until SetValue brings
    // 0.75.
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(material->GetFloat("_Brightness"), 0.25f);

    controller.SetValue(0.75f);
    loop.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(material->GetFloat("_Brightness"), 0.75f);
}

} // namespace
} // namespace ostrel
