/*
 * Checks how survey questions take presses and stored answers, and how a page of them turns into a
 * JSON array and back. Page builds one question of each kind on a canvas; tests change them by
 * tapping nodes or calling LoadAnswerObject, then compare the JSON from EnqueteAnswers with the
 * marks on the choices. The array has one element per question, in the order Questions gives. The
 * last tests cover picking the stored text of a page and writing text with broken bytes.
 */
#include "support/EnqueteAnswers.h"
#include "support/EnqueteDropdownQuestion.h"
#include "support/EnqueteOptionQuestion.h"
#include "support/EnqueteRadioQuestion.h"
#include "support/EnqueteTextQuestion.h"

#include "framework/ButtonView.h"

#include "engine/ui/InputSimulator.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

using engine::testing::MakeBox;
using engine::testing::MakeCanvas;

// One page with a drop-down, a multiple choice and a single choice of three options each, and
// a text field.
struct Page {
    // Declared before the canvas, so it is constructed first and destroyed last.
    engine::FrameLoop loop;
    engine::Canvas& canvas = MakeCanvas("Page");
    EnqueteDropdownQuestion* dropdown = nullptr;
    EnqueteOptionQuestion* option = nullptr;
    EnqueteRadioQuestion* radio = nullptr;
    EnqueteTextQuestion* text = nullptr;
    std::vector<engine::Node*> optionNodes;
    std::vector<engine::Node*> radioNodes;

    Page()
    {
        engine::Node& dropdownNode = engine::Node::CreateRect("Dropdown", &canvas.GetNode());
        auto& list = dropdownNode.AddComponent<engine::Dropdown>();
        list.AddOptions({"a", "b", "c"});
        dropdown = &dropdownNode.AddComponent<EnqueteDropdownQuestion>();
        dropdown->SetDropdown(&list);
        option = &Choice<EnqueteOptionQuestion>("Option", 0, optionNodes);
        radio = &Choice<EnqueteRadioQuestion>("Radio", 1, radioNodes);
        engine::Node& textNode = engine::Node::CreateRect("Text", &canvas.GetNode());
        auto& field = textNode.AddComponent<engine::InputField>();
        text = &textNode.AddComponent<EnqueteTextQuestion>();
        text->SetInput(&field);
        // Runs one frame so that the finished page is laid out before a test taps on it.
        loop.RunFrame(1.0f / 60.0f);
    }
    // Builds a question with three answers, 0 to 2 from left to right, and records their nodes in
    // the same order. The node stays inactive until the question has its answers and is then
    // switched on as a whole.
    template <class T> T& Choice(const std::string& name, int row, std::vector<engine::Node*>& nodes)
    {
        engine::Node& node = engine::Node::CreateRect(name, &canvas.GetNode());
        node.SetActive(false);
        std::vector<EnqueteRadioAnswer*> answers;
        for (int i = 0; i < 3; ++i) {
            // Boxes are 150 wide at steps of 200, and rows are 300 apart, so none overlap and a
            // tap lands on one answer.
            engine::Image& box = MakeBox(name + std::to_string(i), node, {200.0f * i, 300.0f * row, 150, 150});
            box.GetNode().AddComponent<ButtonView>();
            auto& answer = box.GetNode().AddComponent<EnqueteRadioAnswer>();
            answer.SetSelectedMark(&engine::Node::CreateRect("Mark", &box.GetNode()));
            answers.push_back(&answer);
            nodes.push_back(&box.GetNode());
        }
        T& question = node.AddComponent<T>();
        question.SetAnswers(answers);
        node.SetActive(true);
        return question;
    }
    // This order decides which element of the JSON array belongs to which question.
    std::vector<EnqueteQuestionBase*> Questions() const { return {dropdown, option, radio, text}; }
    // The extra frame lets the tap take effect before the next press or check.
    void Press(engine::Node& node)
    {
        engine::InputSimulator(loop).Tap(node);
        loop.RunFrame(1.0f / 60.0f);
    }
    // One character per answer by position, '*' for selected, so "--*" means only the third is
    // chosen.
    static std::string Marks(const std::vector<engine::Node*>& nodes)
    {
        std::string marks;
        for (engine::Node* node : nodes)
            marks += node->GetComponent<EnqueteRadioAnswer>()->IsSelected() ? '*' : '-';
        return marks;
    }
};

// An untouched drop-down counts as answered with 0, and an empty multiple choice or text does not
// hold the page back. Only the radio's -1 does. A page without questions is complete.
TEST(EnqueteQuestionsTest, FreshPageWritesDefaultsAndOnlyTheRadioHoldsBack)
{
    Page page;
    EXPECT_EQ(EnqueteAnswers::ToJson(page.Questions()), R"([0,[],-1,""])");
    EXPECT_FALSE(EnqueteAnswers::AnsweredAll(page.Questions()));
    EXPECT_TRUE(EnqueteAnswers::AnsweredAll({page.dropdown, page.option, page.text}));
    EXPECT_TRUE(EnqueteAnswers::AnsweredAll({}));
}

// The options are chosen as 2, 0, 1, and taking 2 away leaves [0,1]. The radio keeps a single
// choice, so pressing 2 replaces 1.
TEST(EnqueteQuestionsTest, PressesChooseAndTheAnswerKeepsTheOrderOfChoosing)
{
    Page page;
    page.Press(*page.optionNodes[2]);
    page.Press(*page.optionNodes[0]);
    page.Press(*page.optionNodes[1]);
    page.Press(*page.optionNodes[2]); // a second press takes it away
    page.Press(*page.radioNodes[1]);
    page.Press(*page.radioNodes[2]);
    page.text->LoadAnswerObject("よく読む \"本\"");
    EXPECT_EQ(Page::Marks(page.optionNodes), "**-");
    EXPECT_EQ(Page::Marks(page.radioNodes), "--*");
    EXPECT_TRUE(EnqueteAnswers::AnsweredAll(page.Questions()));
    EXPECT_EQ(EnqueteAnswers::ToJson(page.Questions()), R"([0,[0,1],2,"よく読む \"本\""])");
}

struct LoadCase {
    const char* name;
    const char* stored;
    const char* answers;
    const char* optionMarks;
    const char* radioMarks;
};

class LoadAnswerObjectTest : public ::testing::TestWithParam<LoadCase> { };

// The page starts from option 1 of the drop-down, options [2] and radio 0 chosen and "old" typed.
TEST_P(LoadAnswerObjectTest, LoadsEachKindFromTheStoredText)
{
    Page page;
    // Each question starts away from its default, so a case can tell a reset from a value left
    // alone.
    page.dropdown->LoadAnswerObject(1);
    page.option->LoadAnswerObject(nlohmann::json::array({2}));
    page.radio->LoadAnswerObject(0);
    page.text->LoadAnswerObject("old");
    EnqueteAnswers::Load(page.Questions(), GetParam().stored);
    EXPECT_EQ(EnqueteAnswers::ToJson(page.Questions()), GetParam().answers);
    EXPECT_EQ(Page::Marks(page.optionNodes), GetParam().optionMarks);
    EXPECT_EQ(Page::Marks(page.radioNodes), GetParam().radioMarks);
}

// An element of the wrong type resets the drop-down to 0, the radio to -1 and the text to empty,
// but leaves the multiple choice as it was; only a real array replaces that, and [] clears it.
// Questions beyond the end of the stored array keep their values, as does the whole page when the
// text is not a JSON array. The large number is 2^32 + 2, whose low 32 bits give 2.
INSTANTIATE_TEST_SUITE_P(Stored, LoadAnswerObjectTest,
    ::testing::Values(LoadCase {"EveryKind", R"([2,[1,0],1,"new"])", R"([2,[1,0],1,"new"])", "**-", "-*-"},
        LoadCase {"WrongKinds", R"(["2",{"a":1},"1",7])", R"([0,[2],-1,""])", "--*", "---"},
        LoadCase {"FloatsAreNotIntegers", R"([1.0,[1],2.5])", R"([0,[1],-1,"old"])", "-*-", "---"},
        LoadCase {"NullsReset", R"([null,null,null,null])", R"([0,[2],-1,""])", "--*", "---"},
        LoadCase {"FewerElementsKeepTheRest", R"([2])", R"([2,[2],0,"old"])", "--*", "*--"},
        LoadCase {"MoreElementsIgnored", R"([2,[],0,"x",5,6])", R"([2,[],0,"x"])", "---", "*--"},
        LoadCase {"NonIntegersInAChoiceListSkipped", R"([0,[1,"a",2.5,0]])", R"([0,[1,0],0,"old"])", "**-", "*--"},
        LoadCase {"LowThirtyTwoBits", R"([4294967298])", R"([2,[2],0,"old"])", "--*", "*--"},
        LoadCase {"EmptyArray", "[]", R"([1,[2],0,"old"])", "--*", "*--"},
        LoadCase {"NotAnArray", R"({"0":2})", R"([1,[2],0,"old"])", "--*", "*--"},
        LoadCase {"NotJson", "[1,", R"([1,[2],0,"old"])", "--*", "*--"},
        LoadCase {"EmptyText", "", R"([1,[2],0,"old"])", "--*", "*--"}),
    [](const auto& info) { return std::string(info.param.name); });

// Page 1 reads Step1Answer and page 8 reads Step8Answer. Page 2 is unset here, and 0 and 9 have no
// step of their own, so all three give "[]".
TEST(EnqueteAnswersTest, StoredTextOfEachPageFallsBackToAnEmptyArray)
{
    UserSurvey survey;
    survey.Step1Answer = "[1]";
    survey.Step8Answer = "[8]";
    EXPECT_EQ(EnqueteAnswers::StoredAnswerText(survey, 0), "[]");
    EXPECT_EQ(EnqueteAnswers::StoredAnswerText(survey, 1), "[1]");
    EXPECT_EQ(EnqueteAnswers::StoredAnswerText(survey, 2), "[]");
    EXPECT_EQ(EnqueteAnswers::StoredAnswerText(survey, 8), "[8]");
    EXPECT_EQ(EnqueteAnswers::StoredAnswerText(survey, 9), "[]");
    // A load answer without a survey reads as empty answers on every page.
    for (int page = 0; page < EnqueteAnswers::PageCount; ++page)
        EXPECT_EQ(EnqueteAnswers::StoredAnswerText(std::nullopt, page), "[]") << page;
}

// The byte 0xFF can never occur in UTF-8, and nlohmann's dump throws on it by default. The
// expected bytes EF BF BD are U+FFFD, the replacement character.
TEST(EnqueteAnswersTest, TextThatIsNotUtf8IsStillWritten)
{
    Page page;
    page.text->LoadAnswerObject(std::string("a\xff"));
    EXPECT_EQ(EnqueteAnswers::ToJson({page.text}), "[\"a\xEF\xBF\xBD\"]");
}

} // namespace
} // namespace ostrel
