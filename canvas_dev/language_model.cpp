/*
 * Keeps one constant table per language, which decides what a ctags kind becomes in an outline,
 * and hands out the fitting one by reference. A returned reference stays valid until static
 * objects are destroyed. The tables hold maps and sets that are built at start-up, so another
 * file's static initialiser must not rely on them being ready.
 */
#include "canvas_dev/language_model.hpp"

namespace quorvel::canvas_dev {
namespace {

using enum TagMeaning;

// C and C++ share this table. "member" is Data here but Callable in kPython, so a kind has a
// meaning only within its own language's table.
const LanguageModel kC{
    .kinds = {{"class", Type}, {"struct", Type}, {"union", Type}, {"enum", Type},
              {"function", Callable}, {"prototype", Callable},
              {"variable", Data}, {"externvar", Data}, {"member", Data},
              {"enumerator", Constant}},
    .scopeSeparator = "::",
    .namesAnonymousTypes = true,
    .testMacros = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "TEST_CASE", "TEST_CASE_METHOD", "SCENARIO",
                   "BOOST_AUTO_TEST_CASE", "BOOST_FIXTURE_TEST_CASE"},
    .importTypeRefs = {"typename:import", "typename:module"},
};

const LanguageModel kPython{
    .kinds = {{"class", Type}, {"function", Callable}, {"member", Callable}, {"variable", Data}},
    .scopeSeparator = ".",
};

const LanguageModel kJava{
    .kinds = {{"class", Type}, {"interface", Type}, {"enum", Type}, {"annotation", Type},
              {"method", Callable}, {"field", Data}, {"enumConstant", Constant}},
    .scopeSeparator = ".",
    .basesFromDeclaration = true,
    .readsAnonymousBodies = true,
};

const LanguageModel kJavaScript{
    .kinds = {{"class", Type},
              {"function", Callable}, {"method", Callable}, {"generator", Callable}, {"getter", Callable}, {"setter", Callable},
              {"variable", Data}, {"constant", Data}, {"field", Data}, {"property", Data}},
    .scopeSeparator = ".",
    .basesFromDeclaration = true,
    .placesByBraces = true,
};

// "constant" is Data because it can stand outside any type; only "enumerator" is Constant. An
// "alias" counts as a Type but is shown as "type".
const LanguageModel kTypeScript{
    .kinds = {{"class", Type}, {"interface", Type}, {"enum", Type}, {"alias", Type},
              {"function", Callable}, {"method", Callable}, {"generator", Callable},
              {"variable", Data}, {"constant", Data}, {"property", Data},
              {"enumerator", Constant}},
    .typeKindNames = {{"alias", "type"}},
    .scopeSeparator = ".",
    .basesFromDeclaration = true,
    .placesByBraces = true,
};

}  // namespace

const LanguageModel& languageModel(SourceLanguage language) {
    switch (language) {
        case SourceLanguage::C:
        case SourceLanguage::Cpp:
            return kC;
        case SourceLanguage::Python:
            return kPython;
        case SourceLanguage::Java:
            return kJava;
        case SourceLanguage::JavaScript:
            return kJavaScript;
        case SourceLanguage::TypeScript:
            return kTypeScript;
    }
    // Reached only by a value that no case names. Without a default label, compilers that check
    // enum switches can report a newly added language.
    return kC;
}

}  // namespace quorvel::canvas_dev
