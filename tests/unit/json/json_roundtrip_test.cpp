#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <iomanip>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qj = quorvel::json;
namespace bj = boost::json;

TEST(JsonRead, RealsAreReadExactly) {
    // Each of these lands on a neighbouring double with the stock parser.
    for (const char* text : {"901.4274576114835", "493.7306827337068", "0.1", "-2.5e-308", "1.7976931348623157e308"}) {
        const bj::value v = qj::parseJson(text);
        ASSERT_TRUE(v.is_double()) << text;
        EXPECT_EQ(v.get_double(), std::strtod(text, nullptr)) << text;
    }
}

TEST(JsonRead, IntegersAndRealsStayApart) {
    const bj::value v = qj::parseJson(R"([1, -7, 1.0, 2e3, 18446744073709551615])");
    const auto& a = v.get_array();
    EXPECT_TRUE(a[0].is_int64());
    EXPECT_TRUE(a[1].is_int64());
    EXPECT_TRUE(a[2].is_double());
    EXPECT_TRUE(a[3].is_double());
    EXPECT_TRUE(a[4].is_uint64());
}

// A document in the arena reads as in the default storage, every value of it
// draws from the arena, and a value moved out keeps the arena alive after the
// document and every other holder of the storage are gone.
TEST(JsonRead, ArenaDocumentKeepsItsStorageAliveInMovedValues) {
    const std::string text = R"({"tree":[{"id":"c1","values":{"title":"a text longer than inline","n":1.5}}]})";
    std::shared_ptr<bj::object> moved;
    {
        bj::value document = qj::parseJson(text, qj::arenaStorage());
        EXPECT_EQ(qj::toJson(document), qj::toJson(qj::parseJson(text)));
        bj::object& values = document.at("tree").at(0).at("values").as_object();
        const bj::memory_resource* arena = document.storage().get();
        EXPECT_NE(arena, bj::storage_ptr().get());
        EXPECT_EQ(values.storage().get(), arena);
        EXPECT_EQ(values.at("title").as_string().storage().get(), arena);
        moved = std::make_shared<bj::object>(std::move(values));
    }
    EXPECT_EQ(qj::toJson(*moved), R"({"title":"a text longer than inline","n":1.5})");
}

TEST(JsonRead, RejectsWhatIsNotOneStrictDocument) {
    for (const char* text : {"", "{", "[1,]", "{} {}", "nul", "\"\xff\"", "\"\xc3\"", "{\"a\":1}x"}) {
        bj::value out;
        EXPECT_FALSE(qj::tryParseJson(text, out)) << text;
        EXPECT_THROW(qj::parseJson(text), qj::JsonParseError) << text;
    }
    EXPECT_NO_THROW(qj::parseJson("  {\"a\": [1, 2]}  \n"));
}

TEST(JsonRead, DeepNestingFailsCleanly) {
    const std::string deep(5000, '[');
    EXPECT_THROW(qj::parseJson(deep + std::string(5000, ']')), qj::JsonParseError);
    const std::string ok = std::string(500, '[') + std::string(500, ']');
    EXPECT_NO_THROW(qj::parseJson(ok));
}

// A document fed in two pieces, cut at every byte, reads exactly as when
// read whole: reals, strings with escapes and multi-byte letters, and keys
// all cross the cut somewhere.
TEST(JsonStreamReader, EveryCutReadsTheSameAsTheWhole) {
    const std::string text = R"({"x":901.4274576114835,"k\u00e9y":"Проект \"a\"","n":[1,-7,2e3,null,true]} )";
    const std::string whole = qj::toJson(qj::parseJson(text));
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        qj::JsonStreamReader reader;
        ASSERT_TRUE(reader.write(std::string_view(text).substr(0, cut))) << cut;
        ASSERT_TRUE(reader.write(std::string_view(text).substr(cut))) << cut << " " << reader.error();
        ASSERT_TRUE(reader.finish()) << cut;
        EXPECT_EQ(qj::toJson(reader.release()), whole) << cut;
    }
}

// Dropped members of the top-level object read as if erased from the whole
// tree, however the text is cut; nested members of the same name stay.
TEST(JsonStreamReader, DroppedTopLevelMembersAreNeverBuilt) {
    const char* texts[] = {
        R"({"a":1,"edges":[{"x":1.5,"edges":[]},"s\u00e9",null],"b":{"edges":2},"assetsB64":"QUJD"})",
        R"({"edges":7,"tree":[{"id":"c\"1","x":901.4274576114835}],"edges2":true,"assetsB64":{}})",
        R"({"edges":{"a":{"b":[[[]]]}},"assetsB64":-0.5})",
        R"({"keep":"edges"})",
        R"([{"edges":1},2])",
        R"({})",
    };
    const std::vector<std::string> dropped = {"edges", "assetsB64"};
    for (const std::string text : texts) {
        bj::value expected = qj::parseJson(text);
        if (expected.is_object())
            for (const std::string& key : dropped) expected.get_object().stable_erase(key);
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            qj::JsonStreamReader reader({}, dropped);
            ASSERT_TRUE(reader.write(std::string_view(text).substr(0, cut))) << text << " " << cut;
            ASSERT_TRUE(reader.write(std::string_view(text).substr(cut))) << text << " " << cut;
            ASSERT_TRUE(reader.finish()) << text << " " << cut;
            EXPECT_EQ(qj::toJson(reader.release()), qj::toJson(expected)) << text << " " << cut;
        }
    }
    // A dropped member is still read: broken text there is refused.
    qj::JsonStreamReader broken({}, dropped);
    EXPECT_FALSE(broken.write(R"({"edges":[1,}])") && broken.finish());
}

TEST(JsonStreamReader, RefusesBrokenOrTrailingTextWithItsOffset) {
    struct Case {
        std::vector<std::string> pieces;
        std::string error;
    };
    const Case cases[] = {
        {{"{\"a\":", "1}", " x"}, "(offset 8)"},
        {{"[1,", "2"}, "(offset 4)"},
        {{"[1,", "\xff]"}, "(offset 3)"},
    };
    for (const Case& c : cases) {
        qj::JsonStreamReader reader;
        bool ok = true;
        for (const std::string& piece : c.pieces) ok = reader.write(piece) && ok;
        ok = reader.finish() && ok;
        EXPECT_FALSE(ok) << c.error;
        EXPECT_NE(reader.error().find(c.error), std::string::npos) << c.error << " got " << reader.error();
    }
}

TEST(JsonWrite, CompactFormTable) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"240.0", "240.0"},
        {"2.4E2", "240.0"},
        {"493.7306827337068", "493.7306827337068"},
        {"-0.0", "-0.0"},
        {"1e21", "1e+21"},
        {"1.5e-7", "1.5e-07"},
        {"12", "12"},
        {"-9223372036854775808", "-9223372036854775808"},
        {R"({"b": 1, "a": [true, false, null]})", R"({"b":1,"a":[true,false,null]})"},
        {R"("Привет \"q\" \\ \n\t\u0001 é")", R"("Привет \"q\" \\ \n\t\u0001 é")"},
        {R"("\u041f")", "\"П\""},
    };
    for (const auto& c : cases) EXPECT_EQ(qj::toJson(qj::parseJson(c.in)), c.out) << c.in;
}

// Every ASCII byte among plain text: the escape reads back as the byte, and
// the measured length is the written one.
TEST(JsonWrite, EscapesEveryControlCharacterAndMeasuresIt) {
    for (int c = 0; c < 0x80; ++c) {
        const std::string byte(1, static_cast<char>(c));
        // At every place in two words of eight bytes, among letters of
        // several bytes, and twice in one word.
        std::vector<std::string> texts = {byte, "ab" + byte + "Пя" + byte, "Привет, м" + byte + "ир. " + byte};
        for (std::size_t at = 0; at <= 16; ++at) texts.push_back(std::string(at, 'x') + byte + std::string(16 - at, 'y'));
        for (const std::string& text : texts) {
            std::string escaped = "x";
            qj::appendEscaped(escaped, text);
            EXPECT_EQ(escaped.size(), 1 + qj::escapedLength(text)) << c;
            EXPECT_EQ(qj::parseJson("\"" + escaped.substr(1) + "\"").get_string(), text) << c;
        }
    }
    std::string written;
    qj::appendEscaped(written, std::string("\"\\\b\f\n\r\t\x01\x1f\x7f", 10));
    EXPECT_EQ(written, R"(\"\\\b\f\n\r\t\u0001\u001f)" "\x7f");
}

// Texts as dense with escapes as JSON text itself (a quote every few
// bytes), across blocks of the scan and at their ends: the same bytes as an
// escape written one byte at a time, in no more room than measured.
TEST(JsonWrite, EscapesDenseTextsAsByteByByte) {
    const auto byByte = [](std::string_view text) {
        const std::pair<char, const char*> named[] = {{'"', "\\\""}, {'\\', "\\\\"}, {'\b', "\\b"}, {'\f', "\\f"},
                                                      {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};
        std::string out;
        for (const char c : text) {
            const auto* name = std::find_if(std::begin(named), std::end(named), [c](const auto& n) { return n.first == c; });
            char code[8] = {c, 0};
            if (name == std::end(named) && static_cast<unsigned char>(c) < 0x20)
                std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(c));
            out += name != std::end(named) ? name->second : code;
        }
        return out;
    };
    const std::string_view alphabet[] = {"\"", "\\", "a", "{", ":", "\n", "\x01", "\x7f", "Ж", "😀", "\b", "\f", "\r", "\t", "\x1f", " "};
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        for (std::size_t i = 0, n = random() % 48; i < n; ++i) text += alphabet[random() % std::size(alphabet)];
        std::string escaped = "x";
        qj::appendEscaped(escaped, text);
        ASSERT_EQ(escaped, "x" + byByte(text)) << text;
        ASSERT_EQ(qj::escapedLength(text), escaped.size() - 1) << text;
        // A buffer reserved to the measured length is never outgrown: a
        // large answer's text would otherwise move into one twice its size.
        std::string reserved;
        reserved.reserve(qj::escapedLength(text));
        const std::size_t room = reserved.capacity();
        qj::appendEscaped(reserved, text);
        ASSERT_EQ(reserved.capacity(), room) << text;
    }
}

TEST(JsonWrite, PrettyFormUsesTwoSpaces) {
    const bj::value v = qj::parseJson(R"({"a":1,"b":[1.5,{}],"c":{"d":[]}})");
    EXPECT_EQ(qj::toPrettyJson(v),
              "{\n  \"a\": 1,\n  \"b\": [\n    1.5,\n    {}\n  ],\n  \"c\": {\n    \"d\": []\n  }\n}");
}

// Whole reals have a quicker path than the shortest-double search: the text
// must be the search's own (fixed or scientific, whichever it picks) for
// every whole number, near the powers of ten where the forms change and up
// to the largest exact integers.
TEST(JsonWrite, WholeRealsAreWrittenAsTheShortestDoubleText) {
    const auto shortest = [](double value) {
        std::array<char, 32> buffer;
        const char* end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
        std::string text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
        if (text.find_first_of(".e") == std::string::npos) text += ".0";
        return text;
    };
    std::vector<double> values;
    for (int i = -1000; i <= 1'100'000; ++i) values.push_back(i);
    for (double power = 1; power <= 1e16; power *= 10) {
        for (int digits = 1; digits <= 999; ++digits) {
            values.push_back(digits * power);
            values.push_back(digits * power + 1);
            values.push_back(-digits * power);
        }
    }
    std::mt19937_64 random(25);
    for (int i = 0; i < 200'000; ++i) values.push_back(static_cast<double>(random() >> (11 + i % 40)));
    for (double edge : {9007199254740991.0, 9007199254740992.0, 9007199254740993.0, 1e300, -0.0, 0.5, 120000.5})
        values.push_back(edge);
    for (double value : values) {
        std::string written;
        qj::appendReal(written, value);
        ASSERT_EQ(written, shortest(value)) << std::setprecision(17) << value;
    }
}

TEST(JsonWrite, NonFiniteRealsBecomeNull) {
    EXPECT_EQ(qj::toJson(bj::value(std::numeric_limits<double>::infinity())), "null");
}

TEST(TextForm, Table) {
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {R"("plain text")", "plain text"},
        {"3", "3"},
        {"240.0", "240.0"},
        {"0.1", "0.1"},
        {"true", "true"},
        {"null", "null"},
        {R"(["a", 1, [2.5], {}])", "[a, 1, [2.5], {}]"},
        {R"({"k": "v", "n": {"x": null}})", "{k: v, n: {x: null}}"},
    };
    for (const auto& c : cases) EXPECT_EQ(qj::textForm(qj::parseJson(c.in)), c.out) << c.in;
    bj::object o;
    EXPECT_EQ(qj::textFormOf(o, "missing"), "null");
}
