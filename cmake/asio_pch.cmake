# quorvel_asio_pch(target): precompiles, for one target, the Asio and
# Boost.JSON headers that most of its translation units include, directly or
# through the server's headers (awaitable, co_spawn, steady_timer, JSON
# objects). Parsed once per target, each file then loads them ready-made.
# Compilers do not share a precompiled header between targets whose flags
# differ, so each target builds its own.
#
# Beast is left out: only a handful of files use it, and with g++ every file
# pays for loading what the header holds (measured: with Beast in it, small
# files of the server took up to a second more each, more than the Beast
# files saved).
#
# The sanitized build (preset build-asan) turns precompiled headers off:
# clang writes the build folder's absolute path into them, so ccache could
# reuse none of that build's objects in another clone, and CI builds in a
# fresh clone.
#
# Every file of the target sees these headers, so a missing #include of one
# of them shows only in a build without precompiled headers
# (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON).
function(quorvel_asio_pch target)
  target_precompile_headers(${target} PRIVATE
    <boost/asio/any_io_executor.hpp>
    <boost/asio/as_tuple.hpp>
    <boost/asio/awaitable.hpp>
    <boost/asio/co_spawn.hpp>
    <boost/asio/detached.hpp>
    <boost/asio/io_context.hpp>
    <boost/asio/ip/tcp.hpp>
    <boost/asio/redirect_error.hpp>
    <boost/asio/steady_timer.hpp>
    <boost/asio/use_awaitable.hpp>
    <boost/json/array.hpp>
    <boost/json/object.hpp>
    <boost/json/value.hpp>)
  # clang writes the modification time of the header into the precompiled
  # one and refuses it once the header is newer: a fresh build folder makes
  # the header anew, so a precompiled header from ccache would be refused.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()
