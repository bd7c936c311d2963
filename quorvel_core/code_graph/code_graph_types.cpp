/*
 * Builds the type documents behind code graph cards: one for members, and one each for classes and
 * files, whose "members" slots name the member type. Each call to codeGraphTypes makes all three
 * anew, so the caller owns its array.
 */
#include "quorvel_core/code_graph/code_graph_types.hpp"

#include "quorvel_core/types/seed_type_builder.hpp"

namespace quorvel::code_graph {
namespace {

namespace bj = boost::json;
using types::seed::Field;
using types::seed::SeedType;

// The id "code-member" is written again in the slots of the class and file types, so the three
// places must change together.
bj::object memberType() {
    return SeedType("code-member", "Член (код)", {"#14202b", "#7fb2d8", "#1f4d6e", "#e6f2fb", 6})
        .fields({Field("name", "string"), Field("kind", "string"), Field("line", "int"), Field("static", "bool")})
        .build();
}

bj::object classType() {
    return SeedType("code-class", "Класс (код)", {"#101b26", "#59a8e8", "#164a7a", "#e6f2fb", 10})
        .fields({Field("name", "string"), Field("kind", "string"), Field("file", "string"), Field("line", "int"),
                 Field("abstract", "bool"), Field("extends", "string"), Field("with", "array").acceptsAny(),
                 Field("implements", "array").acceptsAny(), Field("on", "string"), Field("source", "string"),
                 types::seed::subnodes("members", "Члены", {"code-member"})})
        .build();
}

// measureCards lays out one card per shape, and "lang" is the only value that counts towards a
// shape. A field whose row depends on its value would also have to enter CardShape.
bj::object fileType() {
    return SeedType("code-file", "Файл (код)", {"#0f1a14", "#6fd39a", "#1b5a3a", "#e9fbf0", 10})
        .fields({Field("path", "string"), Field("lang", "string"), Field("lines", "int"), Field("library", "string"),
                 Field("partOf", "part of", "string"), Field("imports", "array").acceptsAny(),
                 Field("parts", "array").acceptsAny(), Field("source", "string"),
                 types::seed::subnodes("members", "Верхний уровень", {"code-member"})})
        .build();
}

}  // namespace

bj::array codeGraphTypes() { return {memberType(), classType(), fileType()}; }

}  // namespace quorvel::code_graph
