# Shared build rules: compiler flags, dependencies and the helpers every folder uses
# (tarnvale_library, tarnvale_test, tarnvale_fuzz, tarnvale_bench, tarnvale_tool).

# --- ccache: hashes paths relative to the source root so another clone still hits.
find_program(TARNVALE_CCACHE ccache)
if(TARNVALE_CCACHE)
  set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros ${TARNVALE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# --- warnings and sanitizers
set(TARNVALE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 reports std::string concatenation ("x" + str) as overlapping memcpy when optimising
  # (a known false positive of its libstdc++ inlining); the warning is useless there.
  list(APPEND TARNVALE_WARNINGS -Wno-restrict)
endif()
if(TARNVALE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TARNVALE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  # Sanitized debug code at -O0 makes the physics and renderer tests crawl.
  add_compile_options(-O1 -g)
endif()
# Crash reports resolve our own function names.
add_link_options(-rdynamic)

# --- dependencies (all Debian packages, found through pkg-config)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2     REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY    REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(OPENAL   REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(ZLIB     REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(PNG      REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TINYXML  REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(LUA      REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(MEDIA    REQUIRED IMPORTED_TARGET ogg vorbis vorbisfile theoradec)
pkg_check_modules(CPPUNIT  IMPORTED_TARGET cppunit)

# tarnvale_library(<name> [SUBDIRS dir...] [DEPS target...] [PRIVATE_DEPS target...])
# One static library from every .cpp/.c directly in this folder (and in SUBDIRS).
# The folder's parent (sources/) is the include root: #include "core/LogStream.h".
function(tarnvale_library name)
  cmake_parse_arguments(A "" "" "SUBDIRS;DEPS;PRIVATE_DEPS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(d ${A_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  if(NOT srcs)
    # A folder whose code has not arrived yet still gives its dependants a target.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/sources)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/sources)
  target_compile_options(${name} PRIVATE ${TARNVALE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
endfunction()

# tarnvale_test(<folder> [DEPS target...])
# One GoogleTest binary <folder>_tests from every .cpp in this tests folder; each
# TEST shows as its own ctest line. Tests run in a scratch folder of their own and
# find the checkout through TARNVALE_SOURCE_DIR.
find_package(GTest REQUIRED)
include(GoogleTest)
function(tarnvale_test folder)
  cmake_parse_arguments(A "" "TIMEOUT" "DEPS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d ${A_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    return()
  endif()
  set(exe ${folder}_tests)
  add_executable(${exe} ${srcs})
  target_compile_options(${exe} PRIVATE ${TARNVALE_WARNINGS})
  target_compile_definitions(${exe} PRIVATE TARNVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/sources)
  target_link_libraries(${exe} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  set(workdir ${CMAKE_BINARY_DIR}/testrun/${folder})
  file(MAKE_DIRECTORY ${workdir})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  gtest_discover_tests(${exe} WORKING_DIRECTORY ${workdir} DISCOVERY_MODE PRE_TEST
                       DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

# tarnvale_fuzz(<name> SOURCE file.cpp [DEPS target...])
# With TARNVALE_FUZZ (clang): a libFuzzer binary. Always: <name>_corpus, the same
# entry point driven over every file of corpus/<name>/ as a ctest, so the targets
# keep building and their seeds keep passing in the ordinary test run.
function(tarnvale_fuzz name)
  cmake_parse_arguments(A "" "SOURCE" "DEPS" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  add_executable(${name}_corpus ${A_SOURCE} ${PROJECT_SOURCE_DIR}/fuzz/CorpusDriver.cpp)
  target_link_libraries(${name}_corpus PRIVATE ${A_DEPS})
  target_compile_options(${name}_corpus PRIVATE ${TARNVALE_WARNINGS})
  add_test(NAME fuzz_corpus.${name} COMMAND ${name}_corpus ${corpus}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/testrun)
  set_tests_properties(fuzz_corpus.${name} PROPERTIES TIMEOUT 300)
  if(TARNVALE_FUZZ)
    add_executable(${name}_fuzzer ${A_SOURCE})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzzer PRIVATE ${A_DEPS})
  endif()
endfunction()

# tarnvale_bench(<name> SOURCES file.cpp... [DEPS target...])
find_package(benchmark QUIET)
function(tarnvale_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/sources ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tarnvale_tool(<name> SOURCES file.cpp... [DEPS target...])
function(tarnvale_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TARNVALE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endfunction()

# Adds every listed sub-folder of the current folder that has a CMakeLists.txt,
# in the order given (dependency order).
function(tarnvale_add_folders)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()
