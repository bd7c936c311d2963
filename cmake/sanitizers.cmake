# Sanitizer and fuzzing build options.
#
# QUORVEL_SANITIZE builds every target with AddressSanitizer and
# UndefinedBehaviorSanitizer, and links cmake/sanitizer_defaults.cpp into
# every program so that the first report ends it with exit status 86 and
# leaks are reported at exit, however the program is started.
# QUORVEL_FUZZ (clang only) adds the libFuzzer targets of fuzz/. Both can be
# on in one build folder, which then serves the sanitized test suite and the
# fuzzing alike.
option(QUORVEL_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORVEL_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(QUORVEL_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUORVEL_FUZZ needs clang: configure a fresh build folder with CXX=clang++")
endif()

if(QUORVEL_SANITIZE)
  set(QUORVEL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  # Placed after the build type's own flags, so they win: -O1 and line tables
  # halve the build time against -O2 -g, and reports still name file and line.
  add_compile_options(${QUORVEL_SANITIZER_FLAGS} -O1 $<IF:$<CXX_COMPILER_ID:Clang>,-gline-tables-only,-g1>)
  add_link_options(${QUORVEL_SANITIZER_FLAGS})
  # Compiled once and linked into every program.
  add_library(quorvel_sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
endif()

# clang 14 cannot assemble coroutines that carry both the coverage hooks of
# libFuzzer and the signature data of -fsanitize=function ("Cannot represent
# a difference across sections"), so the fuzzing build does without that one
# check, which only catches calls through a function pointer of the wrong type.
if(QUORVEL_FUZZ AND QUORVEL_SANITIZE)
  add_compile_options(-fno-sanitize=function)
endif()

# Gives each target of `dir` and its subfolders what its kind needs: programs
# the sanitizer defaults, libraries the coverage hooks that libFuzzer steers by.
function(quorvel_instrument_targets dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(QUORVEL_SANITIZE AND type STREQUAL "EXECUTABLE")
      target_link_libraries(${target} PRIVATE quorvel_sanitizer_defaults)
    endif()
    if(QUORVEL_FUZZ AND type STREQUAL "STATIC_LIBRARY")
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    quorvel_instrument_targets(${subdir})
  endforeach()
endfunction()

# Deferred to the end of the top folder, when every target exists.
if(QUORVEL_SANITIZE OR QUORVEL_FUZZ)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL quorvel_instrument_targets ${PROJECT_SOURCE_DIR})
endif()
