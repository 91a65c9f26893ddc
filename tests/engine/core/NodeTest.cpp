/*
 * Checks trees of nodes and their components: typed lookup up and down the tree, activity, paths,
 * sibling order, and reparenting within a scene, across scenes and across loops. Most tests build
 * a fresh Tree and change it step by step, so later expectations depend on the earlier calls.
 * Nodes are held by reference and not deleted here; they end with the loop they were made in. A
 * new root goes to the current loop, a child to its parent's loop.
 */
#include "engine/core/Node.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneRegistry.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

struct Tag : Component {
    explicit Tag(std::string value) : label(std::move(value)) { }
    std::string label;
};
// Deriving from Tag shows that a lookup by the base type also finds derived components, while a
// lookup for OtherTag passes over a plain Tag.
struct OtherTag : Tag {
    using Tag::Tag;
};

std::vector<std::string> Labels(const std::vector<Tag*>& tags)
{
    std::vector<std::string> labels;
    for (Tag* tag : tags)
        labels.push_back(tag->label);
    return labels;
}

// root
// |- a            (Tag a, OtherTag a')
// |  |- a1        inactive (Tag a1)
// |  |  '- a1x    (Tag a1x)
// |  '- a2        (Tag a2)
// '- b            (Tag b, disabled)
struct Tree {
    // Members are initialised in declaration order: the loop must come before the nodes created in
    // it, and each parent before its children.
    FrameLoop loop;
    Node& root = Node::Create("root");
    Node& a = Node::Create("a", &root);
    Node& a1 = Node::Create("a1", &a);
    Node& a1x = Node::Create("a1x", &a1);
    Node& a2 = Node::Create("a2", &a);
    Node& b = Node::Create("b", &root);

    Tree()
    {
        a.AddComponent<Tag>("a");
        a.AddComponent<OtherTag>("a'");
        a1.AddComponent<Tag>("a1");
        a1x.AddComponent<Tag>("a1x");
        a2.AddComponent<Tag>("a2");
        // Disables the component, not the node, so b stays active in the hierarchy and its Tag is
        // still returned by the searches below.
        b.AddComponent<Tag>("b").SetEnabled(false);
        a1.SetActive(false);
    }
};

TEST(NodeTest, ComponentsInChildrenComeInPreOrderAndSkipInactiveUnlessAsked)
{
    Tree tree;
    // The filter looks at node activity: a1 is inactive and takes a1x with it, but the disabled
    // component on b is kept.
    EXPECT_EQ(Labels(tree.root.GetComponentsInChildren<Tag>()), (std::vector<std::string> {"a", "a'", "a2", "b"}));
    EXPECT_EQ(Labels(tree.root.GetComponentsInChildren<Tag>(true)),
        (std::vector<std::string> {"a", "a'", "a1", "a1x", "a2", "b"}));
    EXPECT_EQ(Labels(tree.a.GetComponents<Tag>()), (std::vector<std::string> {"a", "a'"}));
    EXPECT_EQ(tree.a.GetComponent<OtherTag>()->label, "a'");
    // The starting node is filtered too, so an inactive a1 does not even yield its own Tag unless
    // inactive nodes are asked for.
    EXPECT_EQ(tree.a1.GetComponentInChildren<Tag>(), nullptr);
    EXPECT_EQ(tree.a1.GetComponentInChildren<Tag>(true)->label, "a1");
    EXPECT_EQ(tree.root.GetComponentInChildren<Tag>()->label, "a");
    EXPECT_EQ(tree.a1x.GetComponentInParent<Tag>(true)->label, "a1x");
    // The upward search starts at a2 itself, whose plain Tag does not match, and goes on to a.
    EXPECT_EQ(tree.a2.GetComponentInParent<OtherTag>()->label, "a'");
    EXPECT_EQ(tree.root.GetComponent<Tag>(), nullptr);
    EXPECT_EQ(tree.root.GetComponent<Transform>(), &tree.root.GetTransform());
}

TEST(NodeTest, ActiveInHierarchyFollowsEveryAncestor)
{
    Tree tree;
    EXPECT_FALSE(tree.a1x.ActiveInHierarchy());
    EXPECT_TRUE(tree.a1x.ActiveSelf());
    tree.a1.SetActive(true);
    EXPECT_TRUE(tree.a1x.ActiveInHierarchy());
    // Switching the root off leaves the flag of a1x alone but makes it inactive in the hierarchy.
    // Once detached, it has no ancestor left to hold it back.
    tree.root.SetActive(false);
    EXPECT_FALSE(tree.a1x.ActiveInHierarchy());
    tree.a1x.SetParent(nullptr);
    EXPECT_TRUE(tree.a1x.ActiveInHierarchy());
}

TEST(NodeTest, FindFollowsRelativePaths)
{
    Tree tree;
    Node& duplicate = Node::Create("a2", &tree.a); // a second "a2": the first one wins
    struct Row {
        const char* path;
        Node* expected;
    };
    const Row rows[] = {
        {"a", &tree.a},
        {"a/a1/a1x", &tree.a1x}, // through an inactive node
        {"a/a2", &tree.a2},
        {"b", &tree.b},
        {"", nullptr},
        {"a/", nullptr},
        {"/a", nullptr},
        {"a//a1", nullptr},
        {"a1", nullptr}, // not a direct child
        {"root", nullptr},
        {"a/missing", nullptr},
    };
    // Paths start at the children of root, so its own name and the grandchild a1 alone find
    // nothing. An empty segment at the start, middle or end also gives null instead of being
    // skipped.
    for (const Row& row : rows)
        EXPECT_EQ(tree.root.Find(row.path), row.expected) << row.path;
    EXPECT_NE(tree.root.Find("a/a2"), &duplicate);
    EXPECT_EQ(tree.a1x.GetPath(), "root/a/a1/a1x");
    // A scene lookup starts with the name of a root node, so it accepts what GetPath returns; "a"
    // is no root and gives null.
    EXPECT_EQ(tree.root.GetScene().Find("root/a/a1/a1x"), &tree.a1x);
    EXPECT_EQ(tree.root.GetScene().Find("root"), &tree.root);
    EXPECT_EQ(tree.root.GetScene().Find("a"), nullptr);
}

TEST(NodeTest, SiblingIndexMovesWithinTheOwnerAndClamps)
{
    Tree tree;
    Node& c = Node::Create("c", &tree.root);
    // Reads the children anew on each call, so every check sees the order left by the move before
    // it.
    auto names = [&] {
        std::vector<std::string> result;
        for (Node* child : tree.root.Children())
            result.push_back(child->Name());
        return result;
    };
    c.SetSiblingIndex(0);
    EXPECT_EQ(names(), (std::vector<std::string> {"c", "a", "b"}));
    // An index past the end clamps to the last place; likewise, -4 below clamps to 0.
    c.SetSiblingIndex(99);
    EXPECT_EQ(names(), (std::vector<std::string> {"a", "b", "c"}));
    tree.b.SetAsFirstSibling();
    EXPECT_EQ(names(), (std::vector<std::string> {"b", "a", "c"}));
    tree.b.SetSiblingIndex(-4);
    EXPECT_EQ(tree.b.SiblingIndex(), 0);
    tree.a.SetAsLastSibling();
    EXPECT_EQ(names(), (std::vector<std::string> {"b", "c", "a"}));

    Node& secondRoot = Node::Create("second");
    // Roots have a sibling order as well, kept by their scene, so this moves the later root to
    // index 0.
    secondRoot.SetAsFirstSibling();
    EXPECT_EQ(&tree.root.GetScene().Root(0), &secondRoot);
}

TEST(NodeTest, ReparentingRejectsCyclesAndCanKeepTheWorldPlacement)
{
    Tree tree;
    EXPECT_THROW(tree.a.SetParent(&tree.a), std::invalid_argument);
    // a1x lies two levels below a, so the check has to cover all descendants, not just direct
    // children.
    EXPECT_THROW(tree.a.SetParent(&tree.a1x), std::invalid_argument);

    tree.a.GetTransform().SetLocalPosition({10.0f, 0.0f});
    tree.a.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    tree.a2.GetTransform().SetLocalPosition({5.0f, 5.0f});
    // The parent's scale applies before its position: x is 10 + 2 * 5 = 20 and y is 0 + 2 * 5 =
    // 10.
    EXPECT_EQ(tree.a2.GetTransform().WorldPosition(), (Vector3 {20.0f, 10.0f}));

    // With true, the local values are recomputed to hold the world placement. The scale of 2 that
    // came from a must now be carried by a2, because b has none.
    tree.a2.SetParent(&tree.b, true);
    EXPECT_EQ(tree.a2.Parent(), &tree.b);
    EXPECT_EQ(tree.a2.GetTransform().WorldPosition(), (Vector3 {20.0f, 10.0f}));
    EXPECT_EQ(tree.a2.GetTransform().WorldScale(), (Vector3 {2.0f, 2.0f, 1.0f}));

    // Without the flag the local values stay as they are, so (20, 10) is now read relative to a
    // and the world position changes. The node joins at the end of its new parent's children.
    tree.a2.SetParent(&tree.a);
    EXPECT_EQ(tree.a2.GetTransform().LocalPosition(), (Vector3 {20.0f, 10.0f}));
    EXPECT_EQ(tree.a.Child(tree.a.ChildCount() - 1).Name(), "a2");
}

TEST(NodeTest, ReparentingAcrossScenesMovesTheWholeSubtree)
{
    Tree tree;
    auto other = SceneRegistry::Current().CreateScene("Other");
    Node& holder = Node::CreateIn(*other, "holder");
    tree.a.SetParent(&holder);
    EXPECT_EQ(&tree.a1x.GetScene(), other.get());
    // Detaching makes a a root of the scene it is in now, not the one it came from. It lands after
    // holder, hence index 1.
    tree.a.SetParent(nullptr);
    EXPECT_EQ(&other->Root(1), &tree.a);
    EXPECT_EQ(tree.root.ChildCount(), 1u);
}

TEST(NodeTest, NodesAndComponentsKeepTheirOwnLoopWhenANewerOneExists)
{
    Tree tree;
    // Being newer, this loop becomes the current one and receives the next root, while a child
    // still follows its parent.
    FrameLoop newer;
    Node& elsewhere = Node::Create("elsewhere");
    Node& child = Node::Create("child", &tree.a);
    EXPECT_EQ(&tree.root.Loop(), &tree.loop);
    EXPECT_EQ(&child.Loop(), &tree.loop) << "a child is made in its parent's loop";
    EXPECT_EQ(&tree.a.GetComponent<Tag>()->Loop(), &tree.loop);
    EXPECT_EQ(&elsewhere.Loop(), &newer);

    // Parent and child must share a loop. Both directions are refused, and the checks after them
    // show that a refused call leaves the parents unchanged.
    EXPECT_THROW(elsewhere.SetParent(&tree.a), std::invalid_argument);
    EXPECT_THROW(tree.a.SetParent(&elsewhere), std::invalid_argument);
    EXPECT_EQ(elsewhere.Parent(), nullptr);
    EXPECT_EQ(tree.a.Parent(), &tree.root);
}

TEST(NodeTest, NodesTakeTheTransformKindTheyWereMadeWith)
{
    FrameLoop loop;
    Node& plain = Node::Create("plain");
    Node& rect = Node::CreateRect("rect", &plain);
    EXPECT_EQ(plain.GetRectTransform(), nullptr);
    ASSERT_NE(rect.GetRectTransform(), nullptr);
    EXPECT_EQ(rect.GetComponent<Transform>(), rect.GetRectTransform());
    // No scene was created explicitly: making the first root brought an active scene named
    // "Untitled" into being.
    EXPECT_EQ(SceneRegistry::Current().ActiveScene()->Name(), "Untitled");
}

} // namespace
} // namespace engine
