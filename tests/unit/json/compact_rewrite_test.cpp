#include "quorvel_core/json/compact_rewrite.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/json_write.hpp"

#include <gtest/gtest.h>

#include <iomanip>
#include <optional>
#include <random>
#include <sstream>

namespace qj = quorvel::json;
namespace bj = boost::json;

namespace {

// What the tree route gives: parse, drop the key, write compact.
std::string throughTree(std::string_view text, std::string_view dropped) {
    bj::value tree = qj::parseJson(text);
    tree.get_object().stable_erase(dropped);
    return qj::toJson(tree);
}

TEST(CompactObjectWithout, WritesWhatTheTreeWouldWrite) {
    const char* texts[] = {
        R"({})",
        R"({"assetsB64":"x"})",
        R"( { "a" : 1 , "assetsB64" : {"k":[1,{"assetsB64":2}],"z":[]} , "b" : [ 2.50, -0.0, 1e400, 18446744073709551615, -7 ] } )",
        R"({"assetsB64":[[[]]],"tree":[{"id":"c1","x":901.4274576114835,"name":"Проект \"q\"\n\u0001"}],"edges":[]})",
        R"({"nested":{"assetsB64":true,"t":null,"f":false},"e":{},"l":[{},[],""]})",
    };
    for (const char* text : texts) {
        const auto rewritten = qj::compactObjectWithout(text, "assetsB64");
        ASSERT_TRUE(rewritten) << text;
        EXPECT_EQ(*rewritten, throughTree(text, "assetsB64")) << text;

        // The escaped form is that same text as the content of a string.
        const auto escaped = qj::compactObjectWithout(text, "assetsB64", qj::CompactForm::escaped);
        ASSERT_TRUE(escaped) << text;
        std::string expected;
        qj::appendEscaped(expected, *rewritten);
        EXPECT_EQ(*escaped, expected) << text;
    }
}

// Anything the tree would not write back as a plain rewrite is left to it.
TEST(CompactObjectWithout, LeavesOtherTextsToTheTree) {
    const char* texts[] = {
        "[1,2]", "\"text\"", "3", "{\"a\":", "{} x", "{\"a\":\"\xff\"}",
        R"({"a":1,"b":2,"a":3})", R"({"t":[{"id":1,"id":2}]})", R"({"assetsB64":1,"assetsB64":2})",
    };
    for (const char* text : texts) EXPECT_FALSE(qj::compactObjectWithout(text, "assetsB64")) << text;
}

// Generated bundle-like documents, written compact (as the canvas server
// sends them, the rewrite only checks them) or loosely (blanks, other
// spellings of numbers and escapes: the rewrite writes them anew), with the
// dropped key here and there.
class DocumentMaker {
public:
    explicit DocumentMaker(unsigned seed) : random_(seed) {}

    std::string compact() { return qj::toJson(document()); }

    std::string loose() {
        std::string text;
        writeLoose(text, document());
        return text;
    }

private:
    std::mt19937 random_;

    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    bj::value document() {
        bj::object top;
        top["version"] = 1;
        top["title"] = text();
        if (below(2) != 0) top["assetsB64"] = bj::object{{"a.png", "iVBORw0KGgo="}, {"n", bj::array{1, 2}}};
        bj::array tree;
        for (std::size_t i = 0, n = 1 + below(4); i < n; ++i) tree.push_back(record(2));
        top["tree"] = std::move(tree);
        top["edges"] = bj::array{bj::object{{"id", "e1"}, {"start", "a"}, {"end", "b"}, {"assetsB64", true}}};
        if (below(2) != 0) top["layers"] = bj::array{};
        return top;
    }

    bj::value record(int depth) {
        bj::object node;
        node["id"] = "n" + std::to_string(below(1000));
        node["name"] = text();
        node["x"] = real();
        node["y"] = real();
        node["width"] = static_cast<std::int64_t>(below(100000)) - 50000;
        node["big"] = std::uint64_t{18446744073709551615u};
        node["visible"] = below(2) != 0;
        node["note"] = nullptr;
        node["values"] = bj::object{{"n", real()}, {"s", text()}, {"e", bj::object{}}, {"l", bj::array{}}};
        bj::array children;
        if (depth > 0)
            for (std::size_t i = 0, n = below(3); i < n; ++i) children.push_back(record(depth - 1));
        node["children"] = std::move(children);
        return node;
    }

    double real() {
        const double choices[] = {0.0, -0.0, 0.5, 60.281, 901.4274576114835, 1e21, 1.5e-7, -2.25, 240.0, 1e300};
        return choices[below(std::size(choices))];
    }

    // Letters of one to four bytes, and every kind of escape.
    std::string text() {
        const char* pieces[] = {"Card", " ", "Проект", "😀", "\"", "\\", "\n", "\t", "\x01", "\x1f", "é", "/", "q"};
        std::string out;
        for (std::size_t i = 0, n = below(8); i < n; ++i) out += pieces[below(std::size(pieces))];
        return out;
    }

    std::string blank() {
        const char* blanks[] = {"", "", " ", "\n  ", "\t"};
        return blanks[below(std::size(blanks))];
    }

    // Escapes for letters that need none, \u forms and surrogate pairs.
    void writeLooseString(std::string& out, std::string_view s) {
        out += '"';
        for (std::size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c == 'q') {
                out += "\\u0071";
            } else if (s.substr(i, 4) == "😀") {
                out += "\\ud83d\\ude00";
                i += 3;
            } else if (c == '/') {
                out += "\\/";
            } else {
                qj::appendEscaped(out, std::string_view(&s[i], 1));
            }
        }
        out += '"';
    }

    void writeLoose(std::string& out, const bj::value& v) {
        out += blank();
        if (v.is_object()) {
            out += '{';
            bool first = true;
            for (const auto& member : v.get_object()) {
                if (!first) out += ',';
                first = false;
                out += blank();
                writeLooseString(out, member.key());
                out += blank() + ":";
                writeLoose(out, member.value());
            }
            out += blank() + "}";
        } else if (v.is_array()) {
            out += '[';
            for (std::size_t i = 0; i < v.get_array().size(); ++i) {
                if (i > 0) out += ',';
                writeLoose(out, v.get_array()[i]);
            }
            out += blank() + "]";
        } else if (v.is_string()) {
            writeLooseString(out, v.get_string());
        } else if (v.is_double()) {
            // The same real spelled longer: seventeen digits, an exponent.
            std::ostringstream spelled;
            spelled << std::setprecision(17) << v.get_double();
            std::string number = spelled.str();
            if (number.find('e') == std::string::npos && below(2) != 0) number += "e0";
            out += number;
        } else {
            out += qj::toJson(v);
        }
        out += blank();
    }
};

// The rewrite as it stood when the text came whole: the tree's compact text.
std::string escapedThroughTree(std::string_view text) {
    std::string escaped;
    qj::appendEscaped(escaped, throughTree(text, "assetsB64"));
    return escaped;
}

// The text cut into pieces of `size` bytes, or in two at `cut` when size is 0.
std::optional<std::string> rewriteInPieces(std::string_view text, std::size_t size, std::size_t cut,
                                           qj::CompactForm form) {
    qj::CompactRewriter rewriter("assetsB64", form);
    if (size == 0) {
        rewriter.append(text.substr(0, cut));
        rewriter.append(text.substr(cut));
    } else {
        for (std::size_t at = 0; at < text.size(); at += size) rewriter.append(text.substr(at, size));
    }
    EXPECT_EQ(rewriter.text(), text);
    return rewriter.finish();
}

// Cut anywhere (inside strings, escapes, numbers, keys, letters of several
// bytes, blanks) and in pieces of every small size, the text rewrites to
// the same bytes as whole.
TEST(CompactRewriter, PiecesRewriteAsTheWholeText) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        DocumentMaker maker(seed);
        for (const std::string& text : {maker.compact(), maker.loose()}) {
            const std::string expected = escapedThroughTree(text);
            ASSERT_EQ(qj::compactObjectWithout(text, "assetsB64", qj::CompactForm::escaped), expected) << text;
            ASSERT_EQ(qj::compactObjectWithout(text, "assetsB64"), throughTree(text, "assetsB64")) << text;
            for (std::size_t cut = 0; cut <= text.size(); ++cut)
                ASSERT_EQ(rewriteInPieces(text, 0, cut, qj::CompactForm::escaped), expected) << "cut at " << cut << " of " << text;
            for (std::size_t size = 1; size <= 9; ++size)
                ASSERT_EQ(rewriteInPieces(text, size, 0, qj::CompactForm::escaped), expected) << size << "-byte pieces of " << text;
        }
    }
}

// Texts the whole-text rewrite leaves to the tree are left to it however
// they are cut, and the text comes back as it came, for the tree.
TEST(CompactRewriter, PiecesLeaveTheSameTextsToTheTree) {
    DocumentMaker maker(7);
    const std::string good = maker.compact();
    const std::string texts[] = {
        "", "[1,2]", "{\"a\":", "{} x", "{}{}", "{\"a\":\"\xff\"}", "{\"a\":\"Ж\xd0\"}", "{\"a\":01}",
        R"({"a":1,"b":2,"a":3})", R"({"t":[{"id":1,"id":2}]})", R"({"assetsB64":1,"assetsB64":2})",
        good.substr(0, good.size() - 1), good + ",", good.substr(0, good.size() - 1) + R"(,"version":2})",
    };
    for (const std::string& text : texts) {
        ASSERT_FALSE(qj::compactObjectWithout(text, "assetsB64", qj::CompactForm::escaped)) << text;
        for (std::size_t cut = 0; cut <= text.size(); ++cut)
            EXPECT_FALSE(rewriteInPieces(text, 0, cut, qj::CompactForm::escaped)) << "cut at " << cut << " of " << text;
        EXPECT_FALSE(rewriteInPieces(text, 1, 0, qj::CompactForm::plain)) << text;
    }
}

}  // namespace
