#pragma once

#include "canvas_dev/source_files.hpp"

#include <map>
#include <set>
#include <string_view>

namespace quorvel::canvas_dev {

// What a ctags kind stands for in an outline.
enum class TagMeaning {
    Type,      // a class card
    Callable,  // a method in a type, a function at the top
    Data,      // a field in a type, a variable at the top
    Constant,  // an enum constant: a member of its type only
};

// How one language's ctags output reads as an outline: the table of its
// kinds and the few rules in which languages differ. Kinds not in `kinds`
// are left out (macros, typedefs, namespaces, packages, labels, ...).
struct LanguageModel {
    std::map<std::string_view, TagMeaning, std::less<>> kinds{};
    // The name an outline gives a type kind where it differs from ctags'.
    std::map<std::string_view, std::string_view, std::less<>> typeKindNames{};
    std::string_view scopeSeparator{};  // between an owner and a member in ctags' "scope"
    // The declaration line names the bases after "extends" and
    // "implements" (Java, TypeScript); ctags keeps none for enums and
    // interfaces, so the line is read.
    bool basesFromDeclaration = false;
    // ctags loses class scopes (TypeScript, JavaScript): members are read
    // from the class bodies, and a name ctags gives no scope is top level
    // only when it stands outside every brace.
    bool placesByBraces = false;
    // Java: the methods of enum constant bodies and anonymous classes are
    // read from the source, named "CONSTANT.method" in the owning type.
    bool readsAnonymousBodies = false;
    // C and C++: types ctags calls anonymous take the name of the typedef
    // that names them; others dissolve into their owner.
    bool namesAnonymousTypes = false;
    // Names of macros that define test cases ("TEST(Suite, Name) {...}"),
    // which ctags reads as functions.
    std::set<std::string_view, std::less<>> testMacros{};
    // A variable whose type ctags reads as one of these is a module import
    // ("import std;"), not a variable.
    std::set<std::string_view, std::less<>> importTypeRefs{};
};

const LanguageModel& languageModel(SourceLanguage language);

}  // namespace quorvel::canvas_dev
