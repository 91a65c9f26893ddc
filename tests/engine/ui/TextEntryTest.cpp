/*
 * Types into input fields and picks from a dropdown through simulated taps and keys, then checks
 * the stored text, the text shown and the streams that report changes. Focus ties the field tests
 * together: a tap gives it, typed text goes to the field that has it, and losing it ends the edit.
 * The dropdown tests build on the same canvas and simulator, and add the list that opens and the
 * blocker that covers everything beside it.
 */
#include "UiTestTree.h"

#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/InputRouter.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

using testing::MakeBox;
using testing::MakeCanvas;
using Strings = std::vector<std::string>;

class TextEntry : public ::testing::Test {
protected:
    TextEntry()
    {
        // A box that takes no text, used as a place to tap when a test wants the focus to leave a
        // field.
        MakeBox("elsewhere", canvas, {0.0f, 1500.0f, 1080.0f, 420.0f});
        code = &MakeField("code", {0.0f, 0.0f, 1080.0f, 200.0f});
        password = &MakeField("password", {0.0f, 300.0f, 1080.0f, 200.0f});
    }

    // Builds a field the way the class needs it: a box to tap, and a child stretched over it whose
    // Text shows the content. The returned reference belongs to the node and lasts as long as the
    // node does.
    InputField& MakeField(const std::string& name, Rect rect)
    {
        Node& node = MakeBox(name, canvas, rect).GetNode();
        Node& label = Node::CreateRect("Text", &node);
        label.GetRectTransform()->Stretch();
        Text& text = label.AddComponent<Text>();
        InputField& field = node.AddComponent<InputField>();
        field.SetTextComponent(&text);
        return field;
    }

    void Frame() { loop.RunFrame(1.0f / 60.0f); }

    // The canvas and the simulator are initialized from here downwards and the simulator is given
    // the loop, so the loop must stay first.
    FrameLoop loop;
    Node& canvas = MakeCanvas("Canvas").GetNode();
    InputSimulator input {loop};
    InputField* code = nullptr;
    InputField* password = nullptr;
};

TEST_F(TextEntry, EndEditReportsTheTextWhenFocusLeavesOrReturnIsPressed)
{
    Strings values;
    Strings ends;
    auto s1 = code->OnValueChangedAsObservable().Subscribe([&](const std::string& text) { values.push_back(text); });
    auto s2 = code->OnEndEditAsObservable().Subscribe([&](const std::string& text) { ends.push_back(text); });
    EXPECT_EQ(values, Strings {""}) << "the value stream starts with the current text";

    input.Tap("Canvas/code");
    input.Type("AB");
    input.Type("CD");
    Frame();
    EXPECT_TRUE(code->IsFocused());
    // There is one report for each Type() call, not one for each character.
    EXPECT_EQ(values, (Strings {"", "AB", "ABCD"}));
    EXPECT_TRUE(ends.empty()) << "typing is not the end of editing";

    input.Tap("Canvas/elsewhere");
    Frame();
    EXPECT_FALSE(code->IsFocused());
    EXPECT_EQ(ends, Strings {"ABCD"});

    input.Tap("Canvas/code");
    // Return ends the edit just as a tap elsewhere does, and the field loses focus with it. The
    // text typed below therefore goes nowhere.
    input.Submit();
    Frame();
    EXPECT_EQ(ends, (Strings {"ABCD", "ABCD"})) << "reported even when nothing changed";
    input.Type("ignored");
    Frame();
    EXPECT_EQ(code->GetText(), "ABCD") << "no focus after return";
}

TEST_F(TextEntry, MovingTheFocusEndsTheOldFieldsEdit)
{
    Strings ends;
    auto s1 = code->OnEndEditAsObservable().Subscribe([&](const std::string& text) { ends.push_back("code:" + text); });
    auto s2 = password->OnEndEditAsObservable().Subscribe(
        [&](const std::string& text) { ends.push_back("password:" + text); });
    input.Tap("Canvas/code");
    input.Type("12345678");
    input.Tap("Canvas/password");
    input.Type("pass");
    // A tap on the field that already has the focus must not end its edit, so "password:pass" is
    // expected once, from the tap elsewhere.
    input.Tap("Canvas/password");
    input.Tap("Canvas/elsewhere");
    Frame();
    EXPECT_EQ(ends, (Strings {"code:12345678", "password:pass"}));
    EXPECT_EQ(loop.Service<InputRouter>().Focused(), nullptr);
}

TEST_F(TextEntry, SetWithoutNotifyChangesTheTextSilently)
{
    Strings values;
    Strings ends;
    auto s1 = code->OnValueChangedAsObservable().Subscribe([&](const std::string& text) { values.push_back(text); });
    auto s2 = code->OnEndEditAsObservable().Subscribe([&](const std::string& text) { ends.push_back(text); });
    // As a presenter writes the cleaned text back from its end-edit handler.
    auto s3 = code->OnEndEditAsObservable().Subscribe([&](const std::string& text) {
        std::string cleaned;
        for (char c : text)
            if (c != '\n')
                cleaned.push_back(c);
        code->SetTextWithoutNotify(cleaned);
    });
    // Text set by code keeps its line break, although a single-line field drops one that is typed.
    code->SetText("AB\nCD");
    input.Tap("Canvas/code");
    input.Tap("Canvas/elsewhere");
    Frame();
    // The write from the end-edit handler adds no third value, yet the field and its text
    // component both show "ABCD". A notifying setter there would report the cleaned text as a new
    // change.
    EXPECT_EQ(values, (Strings {"", "AB\nCD"}));
    EXPECT_EQ(ends, Strings {"AB\nCD"});
    EXPECT_EQ(code->GetText(), "ABCD");
    EXPECT_EQ(code->TextComponent()->GetText(), "ABCD");
}

TEST_F(TextEntry, CharacterLimitCountsUtf16UnitsAndKeepsCharactersWhole)
{
    struct Case {
        int limit;
        std::string typed;
        std::string kept;
    };
    // A limit of 0 means no limit. Units are counted as in UTF-16: each kana is one although it
    // takes three bytes, and the emoji is two. So "a😀b" at limit 3 keeps 1 + 2 units and drops
    // "b", while "ab😀" at limit 2 has no room for the emoji.
    const Case cases[] = {
        {0, "abcdef", "abcdef"},
        {4, "abcdef", "abcd"},
        {3, "あいうえ", "あいう"},
        {3, "a😀b", "a😀"}, // the emoji is two units
        {2, "ab😀", "ab"}, // never half an emoji
        {16, "1234567890123456789", "1234567890123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        code->SetTextWithoutNotify("");
        code->SetCharacterLimit(c.limit);
        input.Tap("Canvas/code");
        input.Type(c.typed);
        // Takes the focus away, so that the next case starts a new edit with its own text and
        // limit.
        input.Tap("Canvas/elsewhere");
        Frame();
        EXPECT_EQ(code->GetText(), c.kept);
    }
}

TEST_F(TextEntry, SingleLineDropsTypedLineBreaksAndBackspaceRemovesOneCharacter)
{
    input.Tap("Canvas/code");
    // Both "\n" and "\r\n" disappear without leaving a space. The last character takes three
    // bytes, and one backspace must remove all of them.
    input.Type("a\nb\r\nあ");
    Frame();
    EXPECT_EQ(code->GetText(), "abあ");
    loop.Service<InputRouter>().Queue().Backspace();
    Frame();
    EXPECT_EQ(code->GetText(), "ab");

    // The type changes while the field has focus. From here on return inserts a line break and
    // editing goes on, where in a single-line field it would end the edit.
    code->SetLineType(InputField::LineType::MultiLineNewline);
    input.Type("c");
    input.Submit();
    input.Type("d");
    Frame();
    EXPECT_EQ(code->GetText(), "abc\nd");
    EXPECT_TRUE(code->IsFocused());
}

// The mask has one star for each character, not each byte, so two-byte and four-byte characters do
// not show through its length. The real text stays available from GetText().
TEST_F(TextEntry, PasswordIsMaskedPerCharacter)
{
    password->SetContentType(InputField::ContentType::Password);
    password->SetText("pä😀");
    EXPECT_EQ(password->DisplayText(), "***");
    EXPECT_EQ(password->TextComponent()->GetText(), "***");
    EXPECT_EQ(password->GetText(), "pä😀");
}

TEST_F(TextEntry, MalformedUtf8CountsOneCharacterPerBadByte)
{
    // The limit, the mask and backspace all count as the UTF-8 helpers do.
    struct Case {
        const char* name;
        std::string text;
        int limit;
        std::string kept;
        std::string mask;
        std::string afterBackspace;
    };
    // Each byte outside a whole sequence counts as one character and one unit. Three stray bytes
    // at limit 2 leave two, show "**", and backspace leaves one. The whole emoji is two units for
    // the limit but one star, and a single backspace removes it. One literal is split before "a"
    // because that letter would otherwise be read as part of the hex escape.
    const Case cases[] = {
        {"stray continuations", "\x80\x80\x80", 2, "\x80\x80", "**", "\x80"},
        {"truncated sequence then text",
            "\xE3\x81"
            "a",
            2, "\xE3\x81", "**", "\xE3"},
        {"truncated emoji after text", "a\xF0\x9F\x98", 3, "a\xF0\x9F", "***", "a\xF0"},
        {"whole emoji", "a\xF0\x9F\x98\x80", 3, "a\xF0\x9F\x98\x80", "**", "a"},
    };
    password->SetContentType(InputField::ContentType::Password);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        password->SetCharacterLimit(c.limit);
        // The limit applies to text set by code as well as to typed text, so it has to be set
        // before this call.
        password->SetText(c.text);
        EXPECT_EQ(password->GetText(), c.kept);
        EXPECT_EQ(password->DisplayText(), c.mask);
        input.Tap("Canvas/password");
        loop.Service<InputRouter>().Queue().Backspace();
        Frame();
        EXPECT_EQ(password->GetText(), c.afterBackspace);
        password->SetCharacterLimit(0);
        password->SetTextWithoutNotify("");
    }
}

TEST_F(TextEntry, FontSizeGoesThroughTheTextComponent)
{
    code->TextComponent()->SetFontSize(40);
    EXPECT_EQ(code->TextComponent()->FontSize(), 40);
    // Sizes below 1 are raised to 1.
    code->TextComponent()->SetFontSize(0);
    EXPECT_EQ(code->TextComponent()->FontSize(), 1);
}

TEST_F(TextEntry, NonInteractableFieldTakesNoText)
{
    code->SetInteractable(false);
    Strings ends;
    auto s = code->OnEndEditAsObservable().Subscribe([&](const std::string& text) { ends.push_back(text); });
    input.Tap("Canvas/code");
    input.Type("x");
    input.Tap("Canvas/elsewhere");
    Frame();
    EXPECT_EQ(code->GetText(), "");
    // The field did not take the focus, so there was no edit to end and nothing is reported.
    EXPECT_TRUE(ends.empty());
}

TEST_F(TextEntry, DisablingAFocusedFieldEndsItsEdit)
{
    Strings ends;
    auto s = code->OnEndEditAsObservable().Subscribe([&](const std::string& text) { ends.push_back(text); });
    input.Tap("Canvas/code");
    input.Type("x");
    Frame();
    // The edit ends inside this call; the checks below run without another frame.
    code->GetNode().SetActive(false);
    EXPECT_EQ(ends, Strings {"x"});
    EXPECT_EQ(loop.Service<InputRouter>().Focused(), nullptr);
}

// Reuses the canvas, the simulator and the "elsewhere" box of the text tests, which the tap beside
// an open list needs.
class DropdownTest : public TextEntry {
protected:
    DropdownTest()
    {
        Node& node = MakeBox("choice", canvas, {0.0f, 1000.0f, 500.0f, 100.0f}).GetNode();
        Node& caption = Node::CreateRect("Label", &node);
        caption.GetRectTransform()->Stretch();
        Text& text = caption.AddComponent<Text>();
        // The caption covers the whole dropdown, so it must not be a target for taps itself.
        text.SetRaycastTarget(false);
        dropdown = &node.AddComponent<Dropdown>();
        dropdown->SetCaptionText(&text);
        dropdown->AddOptions({"red", "green", "blue"});
    }
    Dropdown* dropdown = nullptr;
};

TEST_F(DropdownTest, ValueIsClampedAndTheCaptionRedrawnOnRefresh)
{
    std::vector<int> seen;
    auto s = dropdown->OnValueChangedAsObservable().Subscribe([&](int value) { seen.push_back(value); });
    dropdown->RefreshShownValue();
    EXPECT_EQ(dropdown->CaptionText()->GetText(), "red");
    dropdown->SetValue(2);
    EXPECT_EQ(dropdown->CaptionText()->GetText(), "blue");
    dropdown->SetValue(7);
    dropdown->SetValue(-3);
    dropdown->SetValueWithoutNotify(1);
    // Subscribing reports the current 0, then 2 follows. The 7 is clamped to 2, which is no change
    // and is not reported, -3 becomes 0, and the silent set to 1 adds nothing.
    EXPECT_EQ(seen, (std::vector<int> {0, 2, 0}));
    EXPECT_EQ(dropdown->CaptionText()->GetText(), "green");

    // With a single option left, the current value 1 is out of range and falls back to 0. With no
    // options at all, the caption becomes empty.
    dropdown->SetOptions({{"only"}});
    EXPECT_EQ(dropdown->Value(), 0);
    dropdown->RefreshShownValue();
    EXPECT_EQ(dropdown->CaptionText()->GetText(), "only");
    dropdown->ClearOptions();
    dropdown->RefreshShownValue();
    EXPECT_EQ(dropdown->CaptionText()->GetText(), "");
}

TEST_F(DropdownTest, TappingOpensTheListAndAnItemChoosesIt)
{
    std::vector<int> seen;
    auto s = dropdown->OnValueChangedAsObservable().Subscribe([&](int value) { seen.push_back(value); });
    input.Tap("Canvas/choice");
    Frame();
    ASSERT_TRUE(dropdown->IsExpanded());
    // An item's node is named after its index and its text, so this path breaks if the options in
    // the fixture change.
    input.Tap("Canvas/choice/Dropdown List/Item 2: blue");
    Frame();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(seen, (std::vector<int> {0, 2}));
    EXPECT_EQ(dropdown->CaptionText()->GetText(), "blue");
    EXPECT_EQ(input.Find("Canvas/choice/Dropdown List"), nullptr) << "removed at the end of the frame";
}

TEST_F(DropdownTest, TappingBesideTheOpenListClosesItAndChoosesNothing)
{
    input.Tap("Canvas/choice");
    Frame();
    EXPECT_THROW(input.Tap("Canvas/elsewhere"), std::runtime_error) << "the blocker is on top";
    // Taps by position, which hits whatever is on top there. The point lies inside "elsewhere", so
    // the blocker takes the tap and closes the list.
    input.TapAt({900.0f, 1700.0f});
    Frame();
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 0);
    // Succeeds now that the blocker is gone; while it covered the box, the same call threw.
    input.Tap("Canvas/elsewhere");
}

TEST_F(DropdownTest, OpenListGoesWithTheDropdown)
{
    dropdown->Show();
    ASSERT_NE(input.Find("Canvas/Blocker"), nullptr);
    // The blocker is a child of the canvas, not of the dropdown, so destroying the node does not
    // take it along by itself. The dropdown has to remove it, or an unseen cover would go on
    // catching taps.
    DestroyNow(dropdown->GetNode());
    Frame();
    EXPECT_EQ(input.Find("Canvas/Blocker"), nullptr);
    Node& other = MakeBox("other", canvas, {0.0f, 0.0f, 100.0f, 100.0f}).GetNode();
    other.AddComponent<Dropdown>().Show(); // left open when the scene goes
}

} // namespace
} // namespace engine
