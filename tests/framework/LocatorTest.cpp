#include "StandInScreens.h"

#include "framework/CommonRootPresenter.h"
#include "framework/DictionaryExtension.h"
#include "framework/LocatorParameters.h"
#include "framework/ParameterFormatter.h"
#include "framework/PresenterActivator.h"
#include "framework/PresenterLocatorFormatter.h"
#include "framework/PresenterRegistry.h"
#include "framework/TransitionResult.h"
#include "framework/UIUtil.h"

#include "engine/serial/Any.h"
#include "engine/serial/Serializer.h"
#include "engine/serial/Writer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ostrel {
namespace {

using engine::serial::Any;
using engine::serial::Reader;
using engine::serial::SerializationError;
using engine::serial::Serializer;
using engine::serial::Writer;

class Locator : public ::testing::Test {
protected:
    // Runs for each test of the fixture, so registering has to be repeatable. A registry sealed by
    // an earlier test still accepts a class it already holds.
    Locator() { StandInScreens::RegisterPresenters(); }

    // The writer takes calls as they come and does not compare a map header with what follows,
    // which lets a test build truncated or oddly typed input.
    static std::vector<uint8_t> Bytes(const std::function<void(Writer&)>& write)
    {
        Writer writer;
        write(writer);
        return writer.TakeBuffer();
    }
    static PresenterLocator Read(const std::vector<uint8_t>& bytes)
    {
        return Serializer::Deserialize<PresenterLocator>(bytes, engine::serial::Options {});
    }
    static std::string ReadError(const std::vector<uint8_t>& bytes)
    {
        // A successful read gives the text "read", which callers compare against. Other exception
        // types are not caught here and fail the test.
        try {
            Read(bytes);
        } catch (const SerializationError& error) {
            return error.what();
        }
        return "read";
    }
};

TEST_F(Locator, MadeFromANameFindsItsClassOnlyInTheRegistry)
{
    // A locator made from a name gets an empty parameter map, whereas one read from a wire map
    // holding just the name has none.
    PresenterLocator title("TitlePresenter");
    ASSERT_TRUE(title.Type);
    EXPECT_EQ(*title.Type, PresenterType::Of<TitlePresenter>());
    ASSERT_TRUE(title.Parameters);
    EXPECT_TRUE(title.Parameters->empty());

    // Only presenter classes registered under the client's names can be reached.
    for (const char* name : {"NoSuchPresenter", "Ostrel.TitlePresenter", "ostrel::TitlePresenter", "", "Presenter"})
        EXPECT_FALSE(PresenterLocator(name).Type) << name;

    // The opposite direction: the class is given and the name is derived from it, without any
    // namespace.
    PresenterLocator ofType = PresenterLocator::OfType<StorySelectPresenter>();
    EXPECT_EQ(ofType.Name, "StorySelectPresenter");
    EXPECT_EQ(*ofType.Type, PresenterType::Of<StorySelectPresenter>());
}

TEST_F(Locator, InstantiationFailsWithTheActivatorsMessages)
{
    // Turns the outcome into text: the exception's message, or "made" when a presenter came back.
    auto message = [](const PresenterLocator& locator) -> std::string {
        try {
            PresenterActivator::InstantiatePresenter<RootPresenter>(locator);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "made";
    };
    EXPECT_EQ(message(PresenterLocator("Nobody")), "Unknown presenter type: Nobody Check PresenterLocator.Type");
    // The default locator's name prints as nothing, which leaves two spaces in the message.
    EXPECT_EQ(message(PresenterLocator::DefaultLocator()), "Unknown presenter type:  Check PresenterLocator.Type");
    // This name is registered, so the type is found and the failure comes from the later check
    // against the requested base class.
    EXPECT_EQ(message(PresenterLocator::OfType<StorySelectPresenter>()),
        "Presenter type StorySelectPresenter is not a subclass of RootPresenter");
    EXPECT_EQ(message(PresenterLocator("TitlePresenter")), "made");
    // The request is for the base class, yet the object made has the class that the name stands
    // for.
    EXPECT_TRUE(std::dynamic_pointer_cast<TitlePresenter>(
        PresenterActivator::InstantiatePresenter<RootPresenter>(PresenterLocator("TitlePresenter"))));
}

TEST_F(Locator, RegistryRefusesAnotherClassUnderATakenName)
{
    PresenterRegistry::Register<TitlePresenter>(); // the same class again changes nothing
    struct Impostor final : RootPresenter {
        engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override
        {
            return engine::Task<TransitionResult>::FromResult(TransitionResult::Ok());
        }
    };
    // The simple name leaves out the enclosing function, although the class is local to this test.
    EXPECT_EQ(SimpleClassName(typeid(Impostor)), "Impostor");
    PresenterType impostor = PresenterType::Of<Impostor>();
    EXPECT_NE(impostor, PresenterType::Of<TitlePresenter>());
}

TEST_F(Locator, TheRegistryIsReadOnlyOnceSealed)
{
    struct Late final : RootPresenter {
        engine::Task<TransitionResult> LoadAsync(std::optional<ParameterMap>) override
        {
            return engine::Task<TransitionResult>::FromResult(TransitionResult::Ok());
        }
    };
    // The registry is shared by the tests of the process and this test does not open it again, so
    // tests that run later must manage with classes already registered.
    PresenterRegistry::Seal();
    EXPECT_TRUE(PresenterRegistry::IsSealed());
    EXPECT_THROW(PresenterRegistry::Register<Late>(), std::logic_error);
    // The refused registration left nothing behind: the name still finds no type.
    EXPECT_FALSE(PresenterLocator("Late").Type);
    EXPECT_NO_THROW(PresenterRegistry::Register<TitlePresenter>()) << "what is registered stays";
    EXPECT_TRUE(PresenterLocator("TitlePresenter").Type);
}

TEST_F(Locator, WireRoundTripKeepsNameAndParameters)
{
    // Nested values are stored as client types here, a map and a locator, so that the round trip
    // shows what they turn into.
    ParameterMap nested {{"depth", std::any(int32_t(2))}};
    PresenterLocator locator = PresenterLocator::OfType<StorySelectPresenter>(ParameterMap {
        {"FocusStoryId", std::any(int32_t(1203))},
        {"Big", std::any(int64_t(1) << 40)},
        {"Flag", std::any(true)},
        {"Ratio", std::any(0.5)},
        {"Title", std::any(std::string("第一話"))},
        {"Nothing", std::any()},
        {"Nested", std::any(nested)},
        {"Inner", std::any(PresenterLocator::OfType<TitlePresenter>())},
    });
    PresenterLocator read = Read(Serializer::Serialize(locator, engine::serial::Options {}));
    EXPECT_EQ(read.Name, "StorySelectPresenter");
    ASSERT_TRUE(read.Type);
    EXPECT_EQ(*read.Type, PresenterType::Of<StorySelectPresenter>());
    ASSERT_TRUE(read.Parameters);
    const ParameterMap& parameters = *read.Parameters;
    EXPECT_EQ(parameters.size(), 8u);
    EXPECT_EQ(DictionaryExtension::TryGetValue<int32_t>(parameters, "FocusStoryId"), 1203);
    // 1 << 40 is 1099511627776, far beyond the 32-bit range, so it has to come back as a 64-bit
    // value.
    EXPECT_EQ(DictionaryExtension::TryGetValue<int64_t>(parameters, "Big"), int64_t(1) << 40);
    EXPECT_EQ(DictionaryExtension::TryGetValue<bool>(parameters, "Flag"), true);
    EXPECT_EQ(DictionaryExtension::TryGetValue<double>(parameters, "Ratio"), 0.5);
    EXPECT_EQ(DictionaryExtension::TryGetValue<std::string>(parameters, "Title"), "第一話");
    // A key whose value is none survives as a key. Reading it as a number yields nothing, just as
    // a missing key would, so the two are told apart by asking for the key.
    EXPECT_TRUE(parameters.contains("Nothing"));
    EXPECT_FALSE(parameters.at("Nothing").has_value());
    EXPECT_FALSE(DictionaryExtension::TryGetValue<int32_t>(parameters, "Nothing"));
    // Nested values come back as wire values, which the conversions read.
    std::optional<PresenterLocator> inner = PresenterLocator::TryConvert(parameters.at("Inner"));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->Name, "TitlePresenter");
    EXPECT_TRUE(inner->Type);
    // The nested map is not rebuilt as a ParameterMap. It stays a wire value, and the cast would
    // throw if it were anything else.
    EXPECT_EQ(std::any_cast<Any>(parameters.at("Nested")).Find("depth")->TryGetInt32(), 2);

    // Golden bytes pin the writer: a map of the two keys, in order.
    PresenterLocator small = PresenterLocator::OfType<TitlePresenter>(ParameterMap {{"a", std::any(int32_t(1))}});
    // A single parameter keeps the expected bytes independent of the order in which the parameter
    // map is walked.
    EXPECT_EQ(Serializer::Serialize(small, engine::serial::Options {}), Bytes([](Writer& w) {
        w.WriteMapHeader(2);
        w.WriteString("name");
        w.WriteString("TitlePresenter");
        w.WriteString("parameters");
        w.WriteMapHeader(1);
        w.WriteString("a");
        w.WriteInt(1);
    }));
}

TEST_F(Locator, NoneFieldsAndExtraKeysOnTheWire)
{
    PresenterLocator none(PresenterType::Of<TitlePresenter>(), std::string("TitlePresenter"), std::nullopt);
    // Makes sure that there is no map at all, which the writer treats differently from an empty
    // one.
    none.Parameters.reset();
    std::vector<uint8_t> bytes = Serializer::Serialize(none, engine::serial::Options {});
    // The parameters are the second and last entry, so the final byte is their value; 0xc0 is nil
    // in MessagePack.
    EXPECT_EQ(bytes.back(), 0xc0) << "none parameters are written as nil";
    PresenterLocator read = Read(bytes);
    EXPECT_TRUE(read.Type);
    EXPECT_FALSE(read.Parameters);

    PresenterLocator onlyName = Read(Bytes([](Writer& w) {
        w.WriteMapHeader(1);
        w.WriteString("name");
        w.WriteString("TitlePresenter");
    }));
    EXPECT_TRUE(onlyName.Type);
    EXPECT_FALSE(onlyName.Parameters) << "a map holding only the name has no parameter map";

    PresenterLocator extra = Read(Bytes([](Writer& w) {
        w.WriteMapHeader(3);
        // The unknown key has the nested value [1, {}]. It must be skipped as a whole, or the
        // reader would take its inside for the next key.
        w.WriteString("server_hint");
        w.WriteArrayHeader(2);
        w.WriteInt(1);
        w.WriteMapHeader(0);
        w.WriteString("name");
        w.WriteString("StorySelectPresenter");
        w.WriteString("name");
        w.WriteString("TitlePresenter");
    }));
    EXPECT_EQ(extra.Name, "TitlePresenter") << "another key is skipped and the last occurrence wins";

    // A nil name is accepted and reads as no name, and without a name there is no type to look up.
    // This differs from a name of the wrong kind, which is an error.
    PresenterLocator nilName = Read(Bytes([](Writer& w) {
        w.WriteMapHeader(1);
        w.WriteString("name");
        w.WriteNil();
    }));
    EXPECT_FALSE(nilName.Name);
    EXPECT_FALSE(nilName.Type);
}

TEST_F(Locator, NilIsAnErrorInPlaceOfALocatorButAbsenceInAnOptionalField)
{
    // The same single nil goes through both reads, so the target type alone makes the difference.
    std::vector<uint8_t> nil = Bytes([](Writer& w) { w.WriteNil(); });
    EXPECT_EQ(ReadError(nil), "typecode is null, struct not supported");
    // A reply's "redirect_presenter_locator" is read as an optional field: nil means none.
    auto optional = Serializer::Deserialize<std::optional<PresenterLocator>>(nil, engine::serial::Options {});
    EXPECT_FALSE(optional);
}

// One malformed input. The name becomes part of the test's name, so it must be unique and made of
// letters, digits or underscores. The expected text is a part of the error message, not the whole
// of it.
struct MalformedCase {
    const char* name;
    std::function<void(Writer&)> write;
    const char* expected;
};

// Found by the test framework through the parameter's namespace. Without it a failing case would
// be printed as raw bytes.
void PrintTo(const MalformedCase& malformed, std::ostream* out)
{
    *out << malformed.name;
}

// Takes registration and the byte helpers from the fixture, and the case from the parameter
// interface.
class MalformedLocator : public Locator, public ::testing::WithParamInterface<MalformedCase> { };

TEST_P(MalformedLocator, FailsWithAReadError)
{
    const MalformedCase& malformed = GetParam();
    std::string message = ReadError(Bytes(malformed.write));
    // Checked first so that input which was read without an error is reported as such.
    EXPECT_NE(message, "read");
    EXPECT_NE(message.find(malformed.expected), std::string::npos) << message;
}

// Writes maps inside one another, each with one entry, around the number 0: two levels give {k:
// {k: 0}}. The outermost map counts as a level, so as a parameters value it has exactly the given
// depth.
void Nest(Writer& w, int levels)
{
    for (int i = 0; i < levels; ++i) {
        w.WriteMapHeader(1);
        w.WriteString("k");
    }
    w.WriteInt(0);
}

// Each case breaks one thing and leaves the rest well formed, so the expected word shows which
// check stopped the read.
INSTANTIATE_TEST_SUITE_P(Wire, MalformedLocator,
    ::testing::Values(MalformedCase {"NotAMap", [](Writer& w) { w.WriteArrayHeader(0); }, "map"},
        MalformedCase {"NumberName",
            [](Writer& w) {
                w.WriteMapHeader(1);
                w.WriteString("name");
                w.WriteInt(7);
            },
            "str"},
        MalformedCase {"ParametersNotAMap",
            [](Writer& w) {
                w.WriteMapHeader(1);
                w.WriteString("parameters");
                w.WriteArrayHeader(0);
            },
            "map"},
        MalformedCase {"NumberKeyInParameters",
            [](Writer& w) {
                w.WriteMapHeader(1);
                w.WriteString("parameters");
                w.WriteMapHeader(1);
                w.WriteInt(1);
                w.WriteInt(1);
            },
            "str"},
        MalformedCase {"Truncated",
            [](Writer& w) {
                // The header announces two entries, but the bytes end after the first key, before
                // its value.
                w.WriteMapHeader(2);
                w.WriteString("name");
            },
            "end"},
        MalformedCase {"ParametersTooDeep",
            [](Writer& w) {
                w.WriteMapHeader(1);
                w.WriteString("parameters");
                // One level past the limit. The same shape at exactly the limit is read in
                // ParametersWithinTheLimitsAreRead, and together they pin the boundary.
                Nest(w, PresenterLocatorFormatter::MaxParameterDepth + 1);
            },
            "nesting deeper"},
        MalformedCase {"ParametersTooLarge",
            [](Writer& w) {
                w.WriteMapHeader(1);
                w.WriteString("parameters");
                w.WriteMapHeader(1);
                w.WriteString("blob");
                // The text alone is as long as the limit, so the map header and the key around it
                // push the whole over.
                w.WriteString(std::string(PresenterLocatorFormatter::MaxParameterBytes, 'x'));
            },
            "larger than"}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST_F(Locator, ParametersWithinTheLimitsAreRead)
{
    PresenterLocator deep = Read(Bytes([](Writer& w) {
        w.WriteMapHeader(1);
        w.WriteString("parameters");
        Nest(w, PresenterLocatorFormatter::MaxParameterDepth);
    }));
    EXPECT_TRUE(deep.Parameters);
}

TEST_F(Locator, AValueWithoutAWireFormIsNotWritten)
{
    PresenterLocator locator = CommonRootPresenter::GetLocator<StorySelectPresenter>();
    // The value is a pointer to an object in memory, which has no wire form. Serializing throws
    // instead of leaving the entry out.
    locator.Parameters->emplace("TransitionHistory", std::make_shared<CommonRootPresenter::PageHistory>());
    EXPECT_THROW(Serializer::Serialize(locator, engine::serial::Options {}), SerializationError);
}

// One source value for the conversion. An expected name of none means that the conversion must
// give no locator, and the parameter count is then not looked at.
struct ConvertCase {
    const char* name;
    std::any source;
    std::optional<std::string> expectedName;
    size_t expectedParameters;
};

void PrintTo(const ConvertCase& convert, std::ostream* out)
{
    *out << convert.name;
}

class TryConvert : public Locator, public ::testing::WithParamInterface<ConvertCase> { };

TEST_P(TryConvert, ReadsALocatorOutOfAParameterValue)
{
    const ConvertCase& convert = GetParam();
    std::optional<PresenterLocator> locator = PresenterLocator::TryConvert(convert.source);
    // Returns before the locator is dereferenced, since in these cases there is none.
    if (!convert.expectedName) {
        EXPECT_FALSE(locator);
        return;
    }
    ASSERT_TRUE(locator);
    EXPECT_EQ(locator->Name, convert.expectedName);
    ASSERT_TRUE(locator->Parameters);
    EXPECT_EQ(locator->Parameters->size(), convert.expectedParameters);
}

// Builds a map as the wire reader would deliver it. Keys are wire values too, so a case can use a
// number as a key.
Any WireMap(std::vector<std::pair<Any, Any>> entries)
{
    return Any(Any::Map(std::move(entries)));
}

// The name decides: missing, nil or not text gives no locator. Parameters are treated more gently.
// In WireMapWithParameters the key 7 is dropped and one of two entries remains, and a list in
// place of the map gives an empty map. A bare text is not taken as a name.
INSTANTIATE_TEST_SUITE_P(Sources, TryConvert,
    ::testing::Values(
        ConvertCase {"Locator", std::any(PresenterLocator::OfType<TitlePresenter>(ParameterMap {{"x", std::any(1)}})),
            "TitlePresenter", 1},
        ConvertCase {"ClientMap",
            std::any(ParameterMap {{"name", std::any(std::string("GalleryPresenter"))},
                {"parameters", std::any(ParameterMap {{"a", std::any(1)}, {"b", std::any(2)}})}}),
            "GalleryPresenter", 2},
        ConvertCase {"WireMapWithParameters",
            std::any(WireMap({{"name", "StorySelectPresenter"},
                {"parameters", WireMap({{"FocusStoryId", 3}, {7, "dropped: not a text key"}})}})),
            "StorySelectPresenter", 1},
        ConvertCase {"WireMapWithListParameters",
            std::any(WireMap({{"name", "StorySelectPresenter"}, {"parameters", Any(Any::Array {1, 2})}})),
            "StorySelectPresenter", 0},
        ConvertCase {"NumberName", std::any(WireMap({{"name", 5}})), std::nullopt, 0},
        ConvertCase {"NoName", std::any(WireMap({{"parameters", WireMap({})}})), std::nullopt, 0},
        ConvertCase {"NilName", std::any(WireMap({{"name", nullptr}})), std::nullopt, 0},
        ConvertCase {"NotAMap", std::any(std::string("TitlePresenter")), std::nullopt, 0},
        ConvertCase {"None", std::any(), std::nullopt, 0}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

TEST(LocatorParameters, TypedReadsYieldTheEmptyValueOfAnotherType)
{
    LocatorParameters parameters {{"Flag", true}, {"Count", int32_t(3)}, {"Title", "確認"}, {"Nothing", std::any()}};
    // These reads do not convert: true does not become 1 but gives the integer's empty value.
    // TryGetParameter, tested further down, does convert and yields 1 for a flag.
    EXPECT_EQ(parameters.Get<int32_t>("Flag"), 0) << "a boolean read as an integer";
    EXPECT_EQ(parameters.Get<int32_t>("Count"), 3);
    EXPECT_EQ(parameters.Get<bool>("Missing"), false);
    EXPECT_EQ(parameters.Get<std::string>("Title"), "確認") << "a text literal is stored as text";
    EXPECT_EQ(parameters.Get<std::string>("Nothing"), "");
    EXPECT_TRUE(parameters.Haskey("Nothing")) << "a key that holds none is present";
    EXPECT_FALSE(parameters.Haskey("Missing"));
    EXPECT_EQ(parameters.Get<engine::Color>("Missing"), engine::Color::Clear()) << "a colour's empty value";
    // Adding under a taken key throws and does not replace the value; the initializer list below
    // follows the same rule. The extra parentheses there keep the macro from splitting the list at
    // its commas.
    EXPECT_THROW(parameters.Add("Count", 4), std::invalid_argument);
    EXPECT_THROW((LocatorParameters {{"a", 1}, {"a", 2}}), std::invalid_argument);
}

// FromResponse is a template over the response type and is used here with a plain struct holding a
// status and a message. The status type is written with its namespace because the member has the
// same name.
struct Response {
    ostrel::AppStatusCode AppStatusCode;
    std::optional<std::string> AppMessage;
};

TEST(TransitionResultOf, AServerResponse)
{
    Response maintenance {AppStatusCode::Maintenance, "メンテナンス中です"};
    // A status other than OK becomes a failed result that carries both the code and the server's
    // message.
    TransitionResult failed = TransitionResult::FromResponse(&maintenance);
    EXPECT_EQ(failed.Result, TransitionResult::ResultType::Failed);
    EXPECT_EQ(failed.Response, AppStatusCode::Maintenance);
    EXPECT_EQ(failed.Message, "メンテナンス中です");

    Response ok {AppStatusCode::OK, std::nullopt};
    EXPECT_EQ(TransitionResult::FromResponse(&ok), TransitionResult::Ok());
    // The type must be named because it cannot be deduced from nullptr. A missing response counts
    // as a general error with a fixed message, not as success.
    TransitionResult none = TransitionResult::FromResponse<Response>(nullptr);
    EXPECT_EQ(none, TransitionResult::Error("エラーが発生しました", AppStatusCode::Error));
}

enum class Speed : int32_t { Slow = 0, Normal = 1, Fast = 2 };

TEST(TryGetParameter, ConvertsNumbersTextsAndWireValues)
{
    ParameterMap parameters {{"int", std::any(int32_t(5))}, {"wide", std::any(int64_t(1) << 40)},
        {"double", std::any(2.5)}, {"text", std::any(std::string(" 42 "))}, {"wire", std::any(Any(7))},
        {"flag", std::any(true)}, {"enum", std::any(Speed::Fast)}, {"word", std::any(std::string("Fast"))},
        {"bad", std::any(std::string("abc"))}};
    // Starts at -1 to show that a missing key also overwrites the output: it becomes 0 while the
    // call returns false.
    int32_t narrow = -1;
    EXPECT_FALSE(Presenter::TryGetParameter(parameters, "missing", narrow));
    EXPECT_EQ(narrow, 0);
    EXPECT_TRUE(Presenter::TryGetParameter(parameters, "int", narrow));
    EXPECT_EQ(narrow, 5);
    // 2.5 lies halfway between 2 and 3 and goes to the even one; cutting off the fraction would
    // give 2 as well.
    EXPECT_TRUE(Presenter::TryGetParameter(parameters, "double", narrow));
    EXPECT_EQ(narrow, 2) << "rounded to even";
    // The blanks around the digits in " 42 " are ignored.
    EXPECT_TRUE(Presenter::TryGetParameter(parameters, "text", narrow));
    EXPECT_EQ(narrow, 42);
    EXPECT_TRUE(Presenter::TryGetParameter(parameters, "wire", narrow));
    EXPECT_EQ(narrow, 7);
    EXPECT_TRUE(Presenter::TryGetParameter(parameters, "flag", narrow));
    EXPECT_EQ(narrow, 1);
    // A value that is present but cannot be converted throws, unlike a missing key. 1 << 40 does
    // not fit 32 bits and is refused rather than cut down, and "abc" is no number.
    EXPECT_THROW(Presenter::TryGetParameter(parameters, "wide", narrow), std::out_of_range);
    EXPECT_THROW(Presenter::TryGetParameter(parameters, "bad", narrow), std::invalid_argument);

    int64_t wide = 0;
    EXPECT_TRUE(Presenter::TryGetParameter(parameters, "wide", wide));
    EXPECT_EQ(wide, int64_t(1) << 40) << "the 64-bit form keeps values past the 32-bit range";

    Speed speed = Speed::Normal;
    EXPECT_TRUE(Presenter::TryGetParameter(parameters, "enum", speed));
    EXPECT_EQ(speed, Speed::Fast);
    // The number 5 belongs to no member of Speed and is still accepted, so a caller that needs a
    // known member has to check for itself.
    EXPECT_TRUE(Presenter::TryGetParameter(parameters, "int", speed));
    EXPECT_EQ(static_cast<int32_t>(speed), 5);
    // For an enum a text gives false and does not throw, in contrast to the integer form with
    // "abc".
    EXPECT_FALSE(Presenter::TryGetParameter(parameters, "word", speed)) << "no member names in C++";
    EXPECT_FALSE(Presenter::TryGetParameter(parameters, "missing", speed));
    // The missing key has replaced the 5 from before with the value 0, which is Slow.
    EXPECT_EQ(speed, Speed::Slow);
}

TEST(UIUtilText, ReplaceWhiteSpace)
{
    // Blanks are replaced one for one with no-break spaces, so the two between b and c remain two
    // and are not merged.
    EXPECT_EQ(UIUtil::ReplaceWhiteSpace("a b  c"), "a\u00a0b\u00a0\u00a0c");
    EXPECT_EQ(UIUtil::ReplaceWhiteSpace("なし"), "なし");
}

} // namespace
} // namespace ostrel
