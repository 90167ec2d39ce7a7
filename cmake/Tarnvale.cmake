# Shared build rules: compiler flags, dependencies and the helpers every folder uses
# (tarnvale_library, tarnvale_test, tarnvale_fuzz, tarnvale_bench, tarnvale_tool).

# --- ccache: hashes paths relative to the source root so another clone still hits.
find_program(TARNVALE_CCACHE ccache)
if(TARNVALE_CCACHE)
  set(_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1
      CCACHE_SLOPPINESS=include_file_mtime,include_file_ctime,time_macros,pch_defines ${TARNVALE_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# --- warnings and sanitizers
set(TARNVALE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(TARNVALE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TARNVALE_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
endif()
# Fuzzing runs under the same sanitizers as the tests: a fuzzer that only sees crashes misses
# most faults.
if(TARNVALE_SANITIZE OR TARNVALE_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TARNVALE_FUZZ)
  # Coverage feedback from every library a target reaches, not only from its entry file;
  # the libFuzzer runtime itself is linked into the *_fuzzer binaries only.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(TARNVALE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  # Sanitized debug code at -O0 makes the physics and renderer tests crawl.
  if(TARNVALE_FUZZ)
    # Line tables only: sanitizer reports and crash stacks keep file:line, while compiling
    # and linking skip the variable and type descriptions (a quarter of the build).
    add_compile_options(-O1 -g1)
  elseif(TARNVALE_SANITIZE)
    # -Og keeps the tests' run time near -O1's but compiles the libraries ~40 % faster.
    add_compile_options(-Og -g1)
  else()
    add_compile_options(-O1 -g)
  endif()
endif()

# --- a faster linker when the system has one (links of the sanitized test binaries)
option(TARNVALE_FAST_LINKER "Link with mold or lld when available" ON)
if(TARNVALE_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=mold" TARNVALE_HAVE_MOLD)
  if(TARNVALE_HAVE_MOLD)
    add_link_options(-fuse-ld=mold)
  else()
    check_linker_flag(CXX "-fuse-ld=lld" TARNVALE_HAVE_LLD)
    if(TARNVALE_HAVE_LLD)
      add_link_options(-fuse-ld=lld)
    endif()
  endif()
endif()

# --- precompiled headers: the standard headers are most of what a file of ours makes the compiler
# read (a unity batch of the strategic layer reads ~150,000 lines of them against ~10,000 of our
# own), and GoogleTest and the standard headers every test file includes make up a third of each
# test file's compile.
option(TARNVALE_PCH "Precompile the standard headers (and GoogleTest for the test binaries)" ON)
# The standard headers most of our files include, for the libraries, fuzz corpora, benchmarks and
# tools. With GCC only: given a header made under other definitions than the file's, GCC reads the
# headers themselves, where clang (the fuzz build) fails, and each shared library defines a name of
# its own.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(TARNVALE_CODE_PCH_OWNERS ON)
else()
  set(TARNVALE_CODE_PCH_OWNERS OFF)
endif()
set(TARNVALE_CODE_PCH <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional>
    <map> <memory> <set> <sstream> <string> <utility> <vector>)
# Beyond these, what a render, world or GUI header adds to a test file is mostly <cmath> (two thirds of
# the ~11,000 lines the heaviest scene headers add), so it and the other headers many tests use
# come precompiled too.
set(TARNVALE_TEST_PCH <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <limits> <map> <memory> <set> <sstream> <string> <vector>)
# _tarnvale_share_pch(<target> <owner> [PIC] HEADERS header... [OPTIONS option...] [DEFINES def...] [DEPS target...])
# <target> takes the precompiled header of <owner>, made on first use from HEADERS: it is compiled
# once for every target that shares it, not once per target. The owner is compiled with the
# options and definitions its targets have (the compiler takes a header only when the options
# that shape it agree, else it silently reads the headers themselves), position-independent as
# shared libraries are with PIC.
function(_tarnvale_share_pch target owner)
  cmake_parse_arguments(A "PIC" "" "HEADERS;OPTIONS;DEFINES;DEPS" ${ARGN})
  if(NOT TARNVALE_PCH OR (NOT owner STREQUAL "tarnvale_test_pch" AND NOT TARNVALE_CODE_PCH_OWNERS))
    return()
  endif()
  if(NOT TARGET ${owner})
    set(stub ${CMAKE_BINARY_DIR}/${owner}.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "// Owner of a precompiled header that several targets share.\n")
    add_library(${owner} OBJECT ${stub})
    set_target_properties(${owner} PROPERTIES POSITION_INDEPENDENT_CODE ${A_PIC})
    target_compile_options(${owner} PRIVATE ${TARNVALE_WARNINGS} ${A_OPTIONS})
    if(TARNVALE_UNITY)
      target_compile_options(${owner} PRIVATE -Wno-subobject-linkage)
    endif()
    target_compile_definitions(${owner} PRIVATE ${A_DEFINES} _REENTRANT)
    target_link_libraries(${owner} PRIVATE ${A_DEPS})
    target_precompile_headers(${owner} PRIVATE ${A_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  # SDL's compile flags define _REENTRANT for the targets that use SDL; every target that shares a
  # header defines it (glibc gives it no meaning) so that they all can take the one header.
  target_compile_definitions(${target} PRIVATE _REENTRANT)
endfunction()

# --- shared libraries for the test build: every test, benchmark, fuzz-corpus and tool binary
# links the libraries it needs, so with static libraries one edit in a library relinks dozens
# of executables. As shared objects an edit relinks one library, and the executables, which
# only see its symbols, are not linked again.
option(TARNVALE_SHARED "Build the project's libraries as shared objects" OFF)
if(TARNVALE_SHARED)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
endif()

# Crash reports resolve our own function names.
add_link_options(-rdynamic)

# --- unity builds: the libraries and test binaries compile their sources in batches, one
# translation unit per batch. The headers, and the inline and template code every file of a
# folder instantiates (most of a test file's object code), are then compiled once per batch
# instead of once per file. Names private to a file (static, anonymous namespace) must
# therefore be unique within the library or test binary it belongs to.
option(TARNVALE_UNITY "Compile libraries and test binaries in batches of source files" ON)
# Four files a batch: most of the saving of larger batches, while a rebuild after touching one
# file recompiles only its batch (kept under ~20 s).
set(TARNVALE_UNITY_BATCH 4 CACHE STRING "Source files per unity batch (0: one file per unit)")
# A test binary is one unit by default. Its files are mostly GoogleTest's macros and the templates
# and fixtures' headers they all instantiate, and the compiler's front end is nearly all of the
# compile at the test files' -O0: the syntax-only check of a binary in batches then costs as much as
# compiling the binary whole, and each batch compiles the shared headers once more (units_tests,
# 61 files, CPU seconds: eight batches 218 and their check 120; one unit 121 and no check). After
# an edit the one unit takes about as long as the check it replaces.
set(TARNVALE_TEST_UNITY_BATCH all CACHE STRING
    "Source files per unity batch of a test binary (all: the whole binary in one unit; 0: one file per unit)")
# A collision only shows when the two files land in one batch, and batches shift whenever a
# file is added. So the test build also checks each target's files all in one translation unit
# (syntax only, no code): a new file whose private names collide fails there at once.
if(TARNVALE_UNITY AND TARNVALE_TESTS)
  set(TARNVALE_UNITY_CHECK ON)
else()
  set(TARNVALE_UNITY_CHECK OFF)
endif()

# Targets whose files still share private names: they compile file by file until the names
# are made unique, and then leave this list.
set(TARNVALE_UNITY_PENDING)

# _tarnvale_syntax_check(<check> <target> <sources...>): the object library <check> compiles the
# sources as <target> compiles its own (include paths, definitions, options, what its libraries
# bring, its precompiled header), syntax only: no code is made, so a check costs a fraction of a
# compile.
function(_tarnvale_syntax_check check target)
  add_library(${check} OBJECT ${ARGN})
  foreach(p INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET ${check} PROPERTY ${p} "$<TARGET_PROPERTY:${target},${p}>")
  endforeach()
  target_link_libraries(${check} PRIVATE $<TARGET_PROPERTY:${target},LINK_LIBRARIES>)
  # The target's precompiled header too, so that the check reads the standard headers no more than
  # the target does.
  get_target_property(pch ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(pch)
    get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
    if(NOT pic)
      set(pic OFF)
    endif()
    set_target_properties(${check} PROPERTIES POSITION_INDEPENDENT_CODE ${pic})
    target_precompile_headers(${check} REUSE_FROM ${pch})
  endif()
  set_target_properties(${check} PROPERTIES CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/syntax-only.sh")
endfunction()

# _tarnvale_unity(<target> <batch> <sources...>): batch 0 leaves the target one file per unit.
function(_tarnvale_unity target batch)
  if(NOT TARNVALE_UNITY OR batch EQUAL 0 OR target IN_LIST TARNVALE_UNITY_PENDING)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  # In a batch every file but the first is an included file, where GCC flags each class of
  # outside linkage built on a type of the anonymous namespace (every TEST_F on a private
  # fixture): a warning about headers that says nothing about these files.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  if(NOT TARNVALE_UNITY_CHECK)
    return()
  endif()
  set(cxx ${ARGN})
  list(FILTER cxx INCLUDE REGEX "\\.cpp$")
  list(LENGTH cxx count)
  # Files that all fit in one batch are already compiled as one unit: the target's own compile
  # is the check.
  if(count LESS 2 OR count LESS_EQUAL batch)
    return()
  endif()
  set(text "// Every C++ file of ${target} in one unit: private names must not collide.\n")
  foreach(f ${cxx})
    string(APPEND text "#include \"${f}\"\n")
  endforeach()
  set(check ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity_check.cpp)
  file(CONFIGURE OUTPUT ${check} CONTENT "${text}")
  _tarnvale_syntax_check(${target}_unity_check ${target} ${check})
  # Part of the whole build (so the test build cannot pass with a collision in it), but not a
  # step the target waits for: after an edit the check runs beside the compile and the links
  # instead of before them.
endfunction()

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
pkg_check_modules(CPPUNIT  REQUIRED IMPORTED_TARGET cppunit)

# tarnvale_library(<name> [SUBDIRS dir...] [DEPS target...] [PRIVATE_DEPS target...] [UNITY_BATCH n])
# One static library from every .cpp/.c directly in this folder (and in SUBDIRS), compiled in
# unity batches of n files (default TARNVALE_UNITY_BATCH; 0: one file per unit).
# The folder's parent (sources/) is the include root: #include "core/diag/LogStream.h".
function(tarnvale_library name)
  cmake_parse_arguments(A "" "UNITY_BATCH" "SUBDIRS;DEPS;PRIVATE_DEPS" ${ARGN})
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
  if(TARNVALE_SHARED)
    add_library(${name} SHARED ${srcs})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(${name} STATIC ${srcs})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/sources)
  target_compile_options(${name} PRIVATE ${TARNVALE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(TARNVALE_SHARED)
    _tarnvale_share_pch(${name} tarnvale_library_pch PIC HEADERS ${TARNVALE_CODE_PCH})
  else()
    _tarnvale_share_pch(${name} tarnvale_library_pch HEADERS ${TARNVALE_CODE_PCH})
  endif()
  if(NOT DEFINED A_UNITY_BATCH)
    set(A_UNITY_BATCH ${TARNVALE_UNITY_BATCH})
  endif()
  _tarnvale_unity(${name} ${A_UNITY_BATCH} ${srcs})
endfunction()

# --- how ctest runs the test binaries. Each process pays the sanitizer's start, the shared
# libraries' loading and the GL driver's set-up before its first assertion, which outweighs most
# tests; so by default each binary runs as a few processes, each a shard of its tests (GoogleTest's
# own sharding), and a failure's output names the test that failed (or was running when the
# process died or timed out). TARNVALE_TEST_EACH gives every test a process of its own, as a
# ctest entry of its own name, for hunting a fault that depends on what ran before it.
option(TARNVALE_TEST_EACH "One ctest process per test instead of a few shards per test binary" OFF)
# Test files per shard: a shard of a big folder then runs for a few seconds, and the number of
# shards grows with the tests, so the run keeps both cores busy without paying a start per test.
set(TARNVALE_TEST_FILES_PER_SHARD 8 CACHE STRING "Test source files per ctest shard of a test binary")

# tarnvale_test(<folder> [DEPS target...] [SUBDIRS dir...] [TIMEOUT s] [UNITY_BATCH n] [SHARDS n] [PORTABLE filter])
# One GoogleTest binary <folder>_tests from every .cpp in this tests folder (unity batches as
# for tarnvale_library, larger ones in big folders). ctest runs it as SHARDS processes (default:
# one per TARNVALE_TEST_FILES_PER_SHARD files), or one process per test with TARNVALE_TEST_EACH.
# Every process works in a fresh scratch folder of its own under build/<kind>/testrun/<folder>/
# (tests/support/TestMain.cpp) and finds the checkout through TARNVALE_SOURCE_DIR.
find_package(GTest REQUIRED)
include(GoogleTest)
function(tarnvale_test folder)
  cmake_parse_arguments(A "" "TIMEOUT;UNITY_BATCH;SHARDS;PORTABLE" "DEPS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d ${A_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
  endforeach()
  file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  if(NOT srcs)
    return()
  endif()
  # The entry point is compiled once and shared by every test binary.
  if(NOT TARGET tarnvale_test_main)
    add_library(tarnvale_test_main OBJECT ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_compile_options(tarnvale_test_main PRIVATE ${TARNVALE_WARNINGS})
    target_link_libraries(tarnvale_test_main PRIVATE GTest::gtest)
  endif()
  set(exe ${folder}_tests)
  add_executable(${exe} ${srcs} $<TARGET_OBJECTS:tarnvale_test_main>)
  target_compile_options(${exe} PRIVATE ${TARNVALE_WARNINGS})
  target_compile_definitions(${exe} PRIVATE TARNVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/sources)
  target_link_libraries(${exe} PRIVATE ${A_DEPS} GTest::gtest Threads::Threads)
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    # Test code checks and calls; the libraries under test keep their optimisation. Unoptimised,
    # a test file compiles in a third less time, and it matches its precompiled header, which is
    # compiled with these options too.
    # Without optimisation GCC's flow analysis under the sanitizers reports the temporaries of
    # casts to virtual bases as maybe uninitialised; it finds nothing real there.
    set(test_opt -O0 -Wno-maybe-uninitialized)
  endif()
  target_compile_options(${exe} PRIVATE ${test_opt})
  # One precompiled header for every test binary, compiled as the test binaries are.
  _tarnvale_share_pch(${exe} tarnvale_test_pch HEADERS ${TARNVALE_TEST_PCH} OPTIONS ${test_opt}
                      DEFINES TARNVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}" DEPS GTest::gtest)
  list(LENGTH srcs file_count)
  if(NOT DEFINED A_UNITY_BATCH)
    if(TARNVALE_TEST_UNITY_BATCH STREQUAL "all")
      set(A_UNITY_BATCH ${file_count})
    else()
      set(A_UNITY_BATCH ${TARNVALE_TEST_UNITY_BATCH})
    endif()
  endif()
  _tarnvale_unity(${exe} ${A_UNITY_BATCH} ${srcs})
  set(workdir ${CMAKE_BINARY_DIR}/testrun/${folder})
  file(MAKE_DIRECTORY ${workdir})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  # PORTABLE: a GoogleTest filter of the binary's fast-path tests, run once more with every fast path kept to its
  # portable level by the environment, as on a processor without the wider vector instructions.
  set(portable_env "TARNVALE_PORTABLE_VECTORS=1")
  if(TARNVALE_TEST_EACH)
    gtest_discover_tests(${exe} WORKING_DIRECTORY ${workdir} DISCOVERY_MODE PRE_TEST
                         DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "TARNVALE_TEST_SCRATCH=${workdir}")
    if(A_PORTABLE)
      gtest_discover_tests(${exe} WORKING_DIRECTORY ${workdir} DISCOVERY_MODE PRE_TEST
                           DISCOVERY_TIMEOUT 60 TEST_FILTER ${A_PORTABLE} TEST_SUFFIX .portable
                           PROPERTIES TIMEOUT ${A_TIMEOUT} ENVIRONMENT "TARNVALE_TEST_SCRATCH=${workdir}"
                           # A second entry of ENVIRONMENT would be taken apart as a property name on the way.
                           ENVIRONMENT_MODIFICATION "TARNVALE_PORTABLE_VECTORS=set:1")
    endif()
    return()
  endif()
  if(A_PORTABLE)
    add_test(NAME ${exe}.portable COMMAND ${exe} WORKING_DIRECTORY ${workdir})
    set_tests_properties(${exe}.portable PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS ${folder}
      ENVIRONMENT "GTEST_FILTER=${A_PORTABLE};TARNVALE_TEST_SCRATCH=${workdir};${portable_env}")
  endif()
  if(NOT A_SHARDS)
    math(EXPR A_SHARDS "(${file_count} + ${TARNVALE_TEST_FILES_PER_SHARD} - 1) / ${TARNVALE_TEST_FILES_PER_SHARD}")
  endif()
  math(EXPR last "${A_SHARDS} - 1")
  foreach(i RANGE ${last})
    math(EXPR number "${i} + 1")
    set(name ${exe}.${number}of${A_SHARDS})
    add_test(NAME ${name} COMMAND ${exe} WORKING_DIRECTORY ${workdir})
    # A shard runs many tests: its time limit is the binary's per-test limit, twice.
    math(EXPR shard_timeout "${A_TIMEOUT} * 2")
    set_tests_properties(${name} PROPERTIES TIMEOUT ${shard_timeout} LABELS ${folder}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i};TARNVALE_TEST_SCRATCH=${workdir}")
  endforeach()
endfunction()

# tarnvale_fuzz(<name> SOURCE file.cpp [DEPS target...] [DEFINES name=value...])
# With TARNVALE_FUZZ (clang): a libFuzzer binary. Always: the same entry point driven over every
# file of corpus/<name>/ as the ctest fuzz_corpus.<name>, so the targets keep building and their
# seeds keep passing in the ordinary test run. The targets of one fuzz folder share one corpus
# runner, <folder>_fuzz_corpus, which takes the target's name first: one link per folder, not
# one per target. Each target's source compiles as the object library <name>_corpus (folders set its
# include paths and definitions there), its entry point renamed for it (fuzz_entry_<name>).
function(tarnvale_fuzz name)
  cmake_parse_arguments(A "" "SOURCE" "DEPS;DEFINES" ${ARGN})
  set(corpus ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  # The driver is compiled once and shared by every runner.
  if(NOT TARGET tarnvale_corpus_driver)
    add_library(tarnvale_corpus_driver OBJECT ${PROJECT_SOURCE_DIR}/fuzz/CorpusDriver.cpp)
    target_compile_options(tarnvale_corpus_driver PRIVATE ${TARNVALE_WARNINGS})
  endif()
  add_library(${name}_corpus OBJECT ${A_SOURCE})
  target_compile_definitions(${name}_corpus PRIVATE LLVMFuzzerTestOneInput=fuzz_entry_${name} ${A_DEFINES})
  target_compile_options(${name}_corpus PRIVATE ${TARNVALE_WARNINGS})
  target_include_directories(${name}_corpus PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_libraries(${name}_corpus PRIVATE ${A_DEPS})
  _tarnvale_share_pch(${name}_corpus tarnvale_program_pch HEADERS ${TARNVALE_CODE_PCH})
  get_directory_property(pending TARNVALE_FUZZ_ENTRIES)
  if(NOT pending)
    # The folder's runner is made once every target of the folder is declared.
    cmake_language(EVAL CODE "cmake_language(DEFER CALL _tarnvale_fuzz_runner ${folder})")
  endif()
  set_property(DIRECTORY APPEND PROPERTY TARNVALE_FUZZ_ENTRIES ${name})
  set_property(DIRECTORY APPEND PROPERTY TARNVALE_FUZZ_DEPS ${A_DEPS})
  set(workdir ${CMAKE_BINARY_DIR}/testrun/fuzz/${name})
  file(MAKE_DIRECTORY ${workdir})
  add_test(NAME fuzz_corpus.${name} COMMAND ${folder}_fuzz_corpus ${name} ${corpus} WORKING_DIRECTORY ${workdir})
  set_tests_properties(fuzz_corpus.${name} PROPERTIES TIMEOUT 300 LABELS fuzz)
  if(TARNVALE_FUZZ)
    add_executable(${name}_fuzzer ${A_SOURCE})
    target_compile_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer ${TARNVALE_WARNINGS})
    # TARNVALE_LIBFUZZER: a target may give libFuzzer a mutator of its own (the corpus runner has none).
    target_compile_definitions(${name}_fuzzer PRIVATE ${A_DEFINES} TARNVALE_LIBFUZZER=1)
    target_link_options(${name}_fuzzer PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name}_fuzzer PRIVATE ${A_DEPS})
    target_include_directories(${name}_fuzzer PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    # tools/fuzzrun finds every target and its seeds through this list.
    set_property(GLOBAL APPEND PROPERTY TARNVALE_FUZZ_TARGETS "${name}=${corpus}")
  endif()
endfunction()

# The corpus runner of one fuzz folder: every entry point of the folder, chosen by name.
function(_tarnvale_fuzz_runner folder)
  get_directory_property(entries TARNVALE_FUZZ_ENTRIES)
  get_directory_property(deps TARNVALE_FUZZ_DEPS)
  list(REMOVE_DUPLICATES deps)
  set(text "// The fuzz entry points of fuzz/${folder}, by name, for the corpus driver.\n#include <cstddef>\n#include <cstdint>\n\n")
  set(table "")
  set(objects "")
  foreach(e ${entries})
    string(APPEND text "extern \"C\" int fuzz_entry_${e}(const uint8_t* data, size_t size);\n")
    string(APPEND table "    {\"${e}\", fuzz_entry_${e}},\n")
    list(APPEND objects $<TARGET_OBJECTS:${e}_corpus>)
  endforeach()
  string(APPEND text "\nstruct FuzzEntry {\n    const char* name;\n    int (*run)(const uint8_t*, size_t);\n};\n")
  string(APPEND text "extern const FuzzEntry kFuzzEntries[] = {\n${table}    {nullptr, nullptr},\n};\n")
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${folder}_fuzz_entries.cpp)
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}")
  add_executable(${folder}_fuzz_corpus ${file} ${objects} $<TARGET_OBJECTS:tarnvale_corpus_driver>)
  target_link_libraries(${folder}_fuzz_corpus PRIVATE ${deps})
endfunction()

# tarnvale_bench(<name> SOURCES file.cpp... [DEPS target...])
find_package(benchmark QUIET)
function(tarnvale_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  if(TARNVALE_SANITIZE)
    # Under the sanitizers a benchmark's figures say nothing, and the test build runs none: there
    # the benchmarks are built on request (the target "benchmarks", or each by its name), and the
    # whole build only checks that their sources still compile.
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  add_dependencies(benchmarks ${name})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/sources ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  _tarnvale_share_pch(${name} tarnvale_program_pch HEADERS ${TARNVALE_CODE_PCH})
  if(TARNVALE_SANITIZE)
    _tarnvale_syntax_check(${name}_compile_check ${name} ${A_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# tarnvale_tool(<name> SOURCES file.cpp... [DEPS target...])
function(tarnvale_tool name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${TARNVALE_WARNINGS})
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  _tarnvale_share_pch(${name} tarnvale_program_pch HEADERS ${TARNVALE_CODE_PCH})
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
