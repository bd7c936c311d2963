# Compiles through ccache when it is installed (scripts/setup.sh installs it),
# unless CMAKE_CXX_COMPILER_LAUNCHER is given (empty to go without).
#
# - sloppiness pch_defines,time_macros: without it ccache does not cache a
#   translation unit that uses a precompiled header (see asio_pch.cmake);
# - base_dir and no hash_dir: paths under the source folder are hashed as
#   relative ones, so that a fresh clone in another folder, as CI makes for
#   each run, reuses what an earlier clone compiled. The price: debug
#   information of such an object names the build folder it was first
#   compiled in.
find_program(QUORVEL_CCACHE ccache)
if(QUORVEL_CCACHE AND NOT DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
      ${QUORVEL_CCACHE})
endif()
