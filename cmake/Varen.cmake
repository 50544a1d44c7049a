# Target helpers. Sources are taken from whole folders so that adding a file needs no
# edit here; MATCH / EXCLUDE split a folder between libraries by file name.

function(varen_collect out)
  cmake_parse_arguments(A "" "MATCH;EXCLUDE" "FOLDERS" ${ARGN})
  set(srcs)
  foreach(dir ${A_FOLDERS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(A_MATCH AND srcs)
    list(FILTER srcs INCLUDE REGEX "${A_MATCH}")
  endif()
  if(A_EXCLUDE AND srcs)
    list(FILTER srcs EXCLUDE REGEX "${A_EXCLUDE}")
  endif()
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# varen_library(<name> FOLDERS <dir>... [MATCH <regex>] [EXCLUDE <regex>] [DEPS <target>...])
function(varen_library name)
  cmake_parse_arguments(A "" "MATCH;EXCLUDE" "FOLDERS;DEPS" ${ARGN})
  varen_collect(srcs FOLDERS ${A_FOLDERS} MATCH "${A_MATCH}" EXCLUDE "${A_EXCLUDE}")
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    if(VAREN_FUZZ)
      target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
    if(VAREN_UNITY)
      set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VAREN_UNITY_BATCH})
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# varen_test(<name> FOLDERS <dir>... [MATCH <regex>] [EXCLUDE <regex>] [DEPS <target>...]
#            [SHARDS <n>] [SEPARATE <gtest filter>] [TIMEOUT <seconds>] [COST <weight>])
# One GoogleTest program per suite folder. Its cases share one process: CTest runs the program
# as one entry, or as <n> entries <name>/0 .. <name>/<n-1> that GoogleTest shards between them,
# so that "ctest -j" spreads a big program over the cores. Cases that SEPARATE names (a
# GoogleTest filter) run as one entry of their own, <name>/separate, started first: a case that
# takes as long as a whole shard, or one that must not share its process. TIMEOUT is per entry
# (default 120); COST orders entries on a first run, before CTest has timed them (long first).
function(varen_test name)
  cmake_parse_arguments(A "" "MATCH;EXCLUDE;SHARDS;SEPARATE;TIMEOUT;COST" "FOLDERS;DEPS" ${ARGN})
  varen_collect(srcs FOLDERS ${A_FOLDERS} MATCH "${A_MATCH}" EXCLUDE "${A_EXCLUDE}")
  get_property(support GLOBAL PROPERTY VAREN_TEST_SUPPORT_SOURCES)
  if(srcs AND support)
    list(REMOVE_ITEM srcs ${support})
  endif()
  if(NOT srcs)
    return()
  endif()
  if(NOT A_SHARDS)
    set(A_SHARDS 1)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  if(NOT A_COST)
    set(A_COST 1)
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE varen_test_support ${A_DEPS})
  # Test code is built for compile time: with the sanitizers, any optimisation of the
  # macro-heavy test bodies doubles it or more. The code under test keeps the build type's flags.
  target_compile_options(${name} PRIVATE -O0)
  target_precompile_headers(${name} REUSE_FROM varen_test_support)
  # A batch parses the shared headers once for several files, so file-local names must be
  # unique within the program (docs/testing.md).
  if(VAREN_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VAREN_UNITY_BATCH})
  endif()

  set(args)
  if(A_SEPARATE)
    add_test(NAME ${name}/separate COMMAND ${name} --gtest_filter=${A_SEPARATE}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    math(EXPR cost "${A_COST} * 10")
    set_tests_properties(${name}/separate PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${cost} LABELS ${name})
    set(args --gtest_filter=-${A_SEPARATE})
  endif()
  set(entries)
  if(A_SHARDS EQUAL 1)
    add_test(NAME ${name} COMMAND ${name} ${args} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set(entries ${name})
  else()
    math(EXPR last "${A_SHARDS} - 1")
    foreach(index RANGE ${last})
      add_test(NAME ${name}/${index} COMMAND ${name} ${args} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name}/${index} PROPERTIES
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${index}")
      list(APPEND entries ${name}/${index})
    endforeach()
  endif()
  set_tests_properties(${entries} PROPERTIES TIMEOUT ${A_TIMEOUT} COST ${A_COST} LABELS ${name})
  # The entries share the GL driver's shader disk cache in the build folder: every process
  # boots the same programs, and compiling them to machine code is half of a boot's time on
  # the CPU's GL driver. A program run by hand keeps the cache off (TestMain.cpp).
  if(A_SEPARATE)
    list(APPEND entries ${name}/separate)
  endif()
  set_property(TEST ${entries} APPEND PROPERTY ENVIRONMENT
    MESA_SHADER_CACHE_DISABLE=false MESA_SHADER_CACHE_DIR=${CMAKE_BINARY_DIR}/shader_cache)
endfunction()

# varen_test_support(<name> SOURCES <file>... [DEPS <target>...])
# A static library of test support shared by several test programs, compiled once. Its sources
# (paths from the repository root) are left out of every varen_test declared after it.
function(varen_test_support name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set(srcs)
  foreach(src ${A_SOURCES})
    list(APPEND srcs ${CMAKE_SOURCE_DIR}/${src})
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  # The shared precompiled header holds GoogleTest and is used only under the options it was
  # made with, GoogleTest's among them, also where the library's own deps do not bring them.
  target_compile_options(${name} PRIVATE -O0 $<TARGET_PROPERTY:GTest::gtest,INTERFACE_COMPILE_OPTIONS>)
  target_precompile_headers(${name} REUSE_FROM varen_test_support)
  set_property(GLOBAL APPEND PROPERTY VAREN_TEST_SUPPORT_SOURCES ${srcs})
endfunction()

# varen_bench(<name> <source>... [DEPS <target>...])
function(varen_bench name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  add_executable(${name} ${A_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${A_DEPS})
endfunction()
