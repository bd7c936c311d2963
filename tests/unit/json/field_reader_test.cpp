/*
 * Checks typed reads of a JSON object's entries. The reader looks a key up, either by searching
 * the object or through slots filled in one walk, then returns the value, the caller's fallback
 * for an absent or null entry, or throws the error type it was given. A lenient text read is
 * checked beside it for contrast.
 */
#include "quorvel_core/json/field_reader.hpp"
#include "quorvel_core/json/json_read.hpp"
#include "quorvel_core/json/key_slots.hpp"
#include "quorvel_core/json/text_form.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>

namespace quorvel::json {
namespace {

namespace bj = boost::json;

// The reader is a template over its error type; the inherited constructors let it be built from a
// message.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Reader = FieldReader<ReadError>;

// Lives at namespace scope because the tests compare pointers into it and readers are built over
// it.
const bj::object kDoc = parseJson(R"({"s": "text", "n": 3, "r": 2.5, "b": false, "t": true, "o": {}, "l": [],
                                      "none": null, "one": "1"})")
                            .as_object();

TEST(FieldReader, NullReadsAsAnAbsentKey) {
    const Reader reader(kDoc, "doc");
    // One key holds null and the other does not exist; both must give the same answers.
    for (const char* key : {"none", "missing"}) {
        EXPECT_EQ(reader.optionalText(key), std::nullopt) << key;
        EXPECT_EQ(reader.text(key, "fallback"), "fallback") << key;
        EXPECT_EQ(reader.number(key, 7), 7) << key;
        EXPECT_TRUE(reader.boolean(key, true)) << key;
        EXPECT_EQ(reader.object(key), nullptr) << key;
        EXPECT_EQ(reader.array(key), nullptr) << key;
    }
}

TEST(FieldReader, ReadsValuesOfTheirType) {
    const Reader reader(kDoc, "doc");
    EXPECT_EQ(reader.text("s", ""), "text");
    EXPECT_EQ(reader.number("n", 0), 3);
    EXPECT_EQ(reader.number("r", 0), 2.5);
    EXPECT_FALSE(reader.boolean("b", true));
    EXPECT_NE(reader.object("o"), nullptr);
    EXPECT_NE(reader.array("l"), nullptr);
    EXPECT_TRUE(reader.flag("t"));
    EXPECT_FALSE(reader.flag("one"));  // a flag is only ever true for true
}

TEST(FieldReader, ValuesOfTheWrongTypeThrowNamingOwnerAndKey) {
    const Reader reader(kDoc, "edge record");
    // The reads are stored as functions so that each runs inside the try below and not while the
    // table is built.
    const struct {
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {[&] { reader.text("n", ""); }, R"(edge record: "n" must be a string, not int64)"},
        {[&] { reader.number("one", 0); }, R"(edge record: "one" must be a number, not string)"},
        {[&] { reader.boolean("s", false); }, R"(edge record: "s" must be a boolean, not string)"},
        {[&] { reader.object("l"); }, R"(edge record: "l" must be an object, not array)"},
        {[&] { reader.array("r"); }, R"(edge record: "r" must be a list, not double)"},
    };
    for (const auto& c : cases) {
        try {
            c.read();
            // Reached only when the read did not throw; it records a failure and lets the loop go
            // on to the next case.
            ADD_FAILURE() << "no error, expected " << c.message;
        } catch (const ReadError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

// The array itself is the template argument, so the set of names is fixed at compile time. The
// last three are not in the object: "sn" starts like the present "s", and the empty name must find
// nothing.
constexpr std::array kSlotNames = std::to_array<std::string_view>({"s", "n", "r", "b", "t", "o", "l", "none", "one",
                                                                      "missing", "", "sn"});
using Slots = KeySlots<kSlotNames>;

// One walk over the object finds what a search for each name finds: the
// value, null too, or nothing; entries under other names are passed over.
TEST(KeySlots, FindWhatASearchFinds) {
    const Slots slots(kDoc);
    constexpr std::array<Slots::Key, kSlotNames.size()> keys{"s", "n",   "r",       "b", "t",  "o",
                                                             "l", "none", "one", "missing", "", "sn"};
    // Both sides are pointers: for "none" they must point at the same stored null, while for
    // "missing" both are null pointers.
    for (const Slots::Key key : keys) EXPECT_EQ(slots.find(key), kDoc.if_contains(key.name())) << key.name();
    const FieldReader<ReadError, Slots> reader(kDoc, "edge record");
    EXPECT_EQ(reader.text("s", ""), "text");
    EXPECT_EQ(reader.number("missing", 7), 7);
    // Reading through slots keeps the type check: "one" holds a string, so it is refused as a
    // number.
    EXPECT_THROW(reader.number("one", 0), ReadError);
}

TEST(FieldReader, TextFormOrIsTheLenientRead) {
    // The strict reader refuses the number 3 as text, while the lenient read below writes it as
    // "3".
    EXPECT_THROW(Reader(kDoc, "doc").text("n", ""), ReadError);
    EXPECT_EQ(textFormOr(kDoc, "n", ""), "3");
    EXPECT_EQ(textFormOr(kDoc, "none", "fallback"), "fallback");
    EXPECT_EQ(textFormOr(kDoc, "s", ""), "text");
}

}  // namespace
}  // namespace quorvel::json
