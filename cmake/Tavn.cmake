# Shared build helpers of the project.

# Every C++ target of ours sees the same Qt modules and definitions, so that one precompiled
# header serves them all.
add_library(tavn_qt INTERFACE)
target_link_libraries(tavn_qt INTERFACE
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Xml Qt6::PrintSupport Qt6::Network Qt6::Concurrent
  PkgConfig::PQ)

# tavn_pch_carrier(carrier header): a carrier target whose precompiled header is <header> of
# cmake/, compiled by the launcher cmake/fresh-pch, with the checksum ccache hashes in its place
# (tavn_pch_checksum). Other targets reuse it (tavn_use_pch, tavn_use_test_pch).
#
# The header is named as <pch.h> on an include path of the carrier alone, so the header CMake
# generates around it, and with it the compilation of the .gch, reads the same in every clone:
# ccache (CCACHE_BASEDIR = the clone) then serves a second clone the .gch of the first, byte
# for byte, and every unit compiled against it hits the cache too. (A .gch compiled afresh
# differs in its bytes even from the same input: it is shared only by coming from the cache.)
function(tavn_pch_carrier carrier header)
  add_library(${carrier} STATIC ${CMAKE_SOURCE_DIR}/cmake/pch.cpp)
  target_link_libraries(${carrier} PUBLIC tavn_qt)
  target_include_directories(${carrier} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  target_precompile_headers(${carrier} PRIVATE <${header}>)
  # The .gch is compiled with no old .gch beside it (cmake/fresh-pch), so that its key in the
  # cache is the same in a build folder that had one as in a clean clone.
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    set_target_properties(${carrier} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_SOURCE_DIR}/cmake/fresh-pch;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
  tavn_pch_checksum(${carrier})
endfunction()

# Qt Test without the two folders it defines for every target that links it
# (QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR, absolute paths that only QFINDTESTDATA
# reads, and no test of ours does): with them in its command, a test unit compiled in one clone
# was never found in the cache by another. Tests link tavn_qttest in place of Qt6::Test.
add_library(tavn_qttest INTERFACE)
target_link_libraries(tavn_qttest INTERFACE $<LINK_ONLY:Qt6::Test> tavn_qt)
target_include_directories(tavn_qttest SYSTEM INTERFACE
  $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(tavn_qttest INTERFACE QT_TESTLIB_LIB)
# The same for a target that links Qt6::Test itself (a folder's test support): with the two
# folders defined, the tests' precompiled header (which holds Qt Test, whose headers test
# them) would not be valid for it and its tests.
set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)

# The checksum of the .gch beside it, which ccache hashes in its place (pch_external_checksum,
# set by the compiler launcher in CMakeLists.txt): hashing the whole .gch, some 190 MB, cost
# every compilation, a hit included, seconds of CPU. The sum is of the .gch's bytes, so it
# changes with them and is equal in every clone that took the .gch from the cache.
function(tavn_pch_checksum carrier)
  set(gch ${CMAKE_BINARY_DIR}/CMakeFiles/${carrier}.dir/cmake_pch.hxx.gch)
  add_custom_command(OUTPUT ${gch}.sum
    COMMAND sh -c "sha256sum < '${gch}' > '${gch}.sum.new' && mv '${gch}.sum.new' '${gch}.sum'"
    DEPENDS ${carrier} ${gch}
    COMMENT "Checksum of the precompiled header of ${carrier}"
    VERBATIM)
  add_custom_target(${carrier}_sum DEPENDS ${gch}.sum)
endfunction()

# The shared precompiled header of the libraries, the program and the tests' helpers.
tavn_pch_carrier(tavn_pch pch.h)

# The test programs' own precompiled header (cmake/pch-tests.h: the shared one, Qt Test and the
# test support), and the debug information of their units: line tables only (-g1), which a
# test's backtrace needs; writing full debug information was about a quarter of what a test
# unit cost to compile (docs/building.md). -DTAVN_TEST_DEBUG_INFO=-g gives a test's variables to a debugger.
set(TAVN_TEST_DEBUG_INFO "-g1" CACHE STRING
    "Debug information of the test programs' own units (-g1 line tables, -g all)")
if(TAVN_BUILD_TESTS)
  tavn_pch_carrier(tavn_test_pch pch-tests.h)
  target_link_libraries(tavn_test_pch PUBLIC tavn_testsupport)
  target_compile_options(tavn_test_pch PRIVATE ${TAVN_TEST_DEBUG_INFO})
endif()

# moc for the test programs (cmake/test-moc.in): given the project's own folders and Qt's
# macros, not Qt's modules.
get_target_property(TAVN_QT_MOC Qt6::moc IMPORTED_LOCATION)
get_target_property(qt_core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
foreach(dir IN LISTS qt_core_dirs)
  if(EXISTS ${dir}/QtCore/qglobal.h)
    set(TAVN_QT_INCLUDE_DIR ${dir})
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/test-moc.in ${CMAKE_BINARY_DIR}/cmake/test-moc @ONLY
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

# tavn_skip_pch_in_moc(target): the target's moc units are compiled without the precompiled
# header. A test includes its moc output in its own unit, so the one AUTOMOC makes for the
# target is (nearly) empty, and loading the header for it alone cost seconds per test.
function(tavn_skip_pch_in_moc target)
  get_target_property(dir ${target} BINARY_DIR)
  set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp
    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tavn_test_kit(name SOURCES ... LIBS ... INCLUDES ...): units many tests share (fixtures, the
# shell's test helpers), compiled once into a static library. A test that names one of these
# units among its SOURCES links the kit in its place (tavn_add_test).
function(tavn_test_kit name)
  cmake_parse_arguments(K "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  add_library(${name} STATIC ${K_SOURCES})
  target_link_libraries(${name} PUBLIC tavn_testsupport ${K_LIBS})
  target_include_directories(${name} PUBLIC ${K_INCLUDES})
  tavn_use_test_pch(${name})
  foreach(source IN LISTS K_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    set_property(GLOBAL APPEND PROPERTY TAVN_TEST_KIT_MAP "${path}|${name}")
  endforeach()
endfunction()

# tavn_use_pch(target): reuse the shared precompiled Qt headers.
function(tavn_use_pch target)
  target_precompile_headers(${target} REUSE_FROM tavn_pch)
  add_dependencies(${target} tavn_pch_sum)
endfunction()

# tavn_use_test_pch(target): what a test program or a test kit is compiled with: the tests'
# precompiled header, their debug information and their moc.
function(tavn_use_test_pch target)
  target_precompile_headers(${target} REUSE_FROM tavn_test_pch)
  add_dependencies(${target} tavn_test_pch_sum)
  target_compile_options(${target} PRIVATE ${TAVN_TEST_DEBUG_INFO})
  set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${CMAKE_BINARY_DIR}/cmake/test-moc)
endfunction()

# Adds every immediate sub-folder of the current folder that has a CMakeLists.txt.
function(tavn_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tavn_shared_library(target): what every shared library of ours gets. It must name every
# library whose code it calls (its LIBS): it is linked with no undefined symbol left, so that
# a test linking only that library links and loads. It gets no <target>_EXPORTS definition:
# every symbol is exported anyway, and without it a unit compiles as it would in a static
# library or a program, so the compiler cache serves it from any build.
function(tavn_shared_library target)
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  if(NOT TAVN_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# tavn_unity(target): the target's own .cpp units are compiled a few at a time, each batch as
# one unit that includes them (a unity build). A unit's fixed cost (loading the precompiled
# header, parsing the headers it shares with its neighbours, their inline and template code,
# their debug information) is then paid once per batch instead of once per unit: a batch of
# eight units compiles in about a third of the CPU time of the eight (docs/building.md).
# The batch includes each unit by its path in the checkout ("src/..."), found through the
# checkout's folder on the include path, so it reads the same in every clone and the compiler
# cache serves it to the next one. cmake/unity-batches sorts the units into batches so that no
# two units that keep a name of the same spelling to themselves (an anonymous namespace, a
# `static`, a class or macro of the unit) share a batch; it runs again at build time when a
# unit changes. A unit that must not share a batch at all is left out with the source
# property SKIP_UNITY_BUILD_INCLUSION.
option(TAVN_UNITY "Compile the libraries' units in batches (unity build)" ON)
set(TAVN_UNITY_BATCH 8 CACHE STRING "Units of a library compiled together in one batch")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(tavn_unity target)
  if(NOT TAVN_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(units "")
  set(paths "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${source_dir}")
    file(RELATIVE_PATH relative "${CMAKE_SOURCE_DIR}" "${path}")
    if(relative MATCHES "^\\.\\./" OR NOT EXISTS "${path}")
      continue()
    endif()
    get_source_file_property(skip "${path}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(generated "${path}" TARGET_DIRECTORY ${target} GENERATED)
    if(skip OR generated)
      continue()
    endif()
    list(APPEND units "${relative}")
    list(APPEND paths "${path}")
  endforeach()
  list(LENGTH units count)
  if(count LESS 2)
    return()
  endif()
  set(script ${CMAKE_SOURCE_DIR}/cmake/unity-batches)
  set(out ${binary_dir}/${target}_unity)
  set(args --root ${CMAKE_SOURCE_DIR} --out ${out} --target ${target} --size ${TAVN_UNITY_BATCH})
  execute_process(COMMAND ${Python3_EXECUTABLE} ${script} ${args} ${units}
    OUTPUT_VARIABLE batch_count OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "The unity batches of ${target} could not be made")
  endif()
  set(batches "")
  math(EXPR last "${batch_count} - 1")
  foreach(index RANGE ${last})
    list(APPEND batches ${out}/batch_${index}.cpp)
  endforeach()
  # A unit that changed may now keep a name another unit of its batch keeps: sort again
  # (a batch file is rewritten only when its list changes).
  # (A target of its own: a command of the library itself would wait for the library's moc
  # step, which waits for the library's generated sources.)
  add_custom_command(OUTPUT ${out}/batches.stamp
    BYPRODUCTS ${batches}
    COMMAND ${Python3_EXECUTABLE} ${script} ${args} --count ${batch_count} ${units}
    COMMAND ${CMAKE_COMMAND} -E touch ${out}/batches.stamp
    DEPENDS ${script} ${paths}
    COMMENT "Unity batches of ${target}"
    VERBATIM)
  add_custom_target(${target}_unity DEPENDS ${out}/batches.stamp)
  add_dependencies(${target} ${target}_unity)
  set_source_files_properties(${paths} TARGET_DIRECTORY ${target}
    PROPERTIES HEADER_FILE_ONLY ON)
  # A class of a unit that holds a type of the unit's anonymous namespace is no fault in a
  # batch (the warning is meant for headers).
  set_source_files_properties(${batches} TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_AUTOGEN ON COMPILE_OPTIONS -Wno-subobject-linkage)
  target_sources(${target} PRIVATE ${batches})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()

# tavn_add_library(name SOURCES ... LIBS ...): the shared library of one subsystem or topic.
# Shared, so that its code and debug information are in the build once, not copied into the
# program and into each of the tests that use it; the program and the tests load it from
# the folder they are in (bin/ of the build).
function(tavn_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_link_libraries(${name} PUBLIC tavn_qt ${A_LIBS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  tavn_shared_library(${name})
  tavn_use_pch(${name})
  tavn_unity(${name})
endfunction()

# The throw-away PostgreSQL cluster of the tests: started once by a CTest fixture, stopped
# (and removed) by its cleanup, also after failures. Each test binary takes a database of
# its own, copied from the template that holds the SQL of db/.
string(MD5 _tavn_build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${_tavn_build_hash}" 0 10 _tavn_build_hash)
set(TAVN_TESTDB_DIR "/tmp/tavn-testdb-${_tavn_build_hash}" CACHE PATH
    "Folder of the tests' PostgreSQL cluster")
if(NOT TAVN_TESTDB_PORT)
  execute_process(
    COMMAND python3 -c "import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); print(s.getsockname()[1])"
    OUTPUT_VARIABLE _port OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(TAVN_TESTDB_PORT "${_port}" CACHE STRING "TCP port of the tests' PostgreSQL cluster")
endif()

set(TAVN_TEST_ENV
  "QT_QPA_PLATFORM=offscreen"
  "TAVN_TEST_PGHOST=${TAVN_TESTDB_DIR}/sock"
  "TAVN_TEST_PGPORT=${TAVN_TESTDB_PORT}"
  "TAVN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "TAVN_BINARY_DIR=${CMAKE_BINARY_DIR}"
  "ASAN_OPTIONS=detect_leaks=0")

# tavn_add_test(name SOURCES ... LIBS ... [DATABASE] [GTEST] [TIMEOUT s])
#   A Qt Test executable (or GoogleTest with GTEST); DATABASE makes it wait for the cluster.
function(tavn_add_test name)
  cmake_parse_arguments(T "DATABASE;GTEST" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  # A shared test unit named among the sources (tests/support: tavn_test_kit) is compiled once,
  # in its kit, which the test links instead.
  get_property(kit_map GLOBAL PROPERTY TAVN_TEST_KIT_MAP)
  set(sources "")
  set(kits "")
  foreach(source IN LISTS T_SOURCES)
    get_filename_component(path "${source}" ABSOLUTE)
    set(kit "")
    foreach(pair IN LISTS kit_map)
      string(REPLACE "|" ";" pair "${pair}")
      list(GET pair 0 kit_source)
      if(kit_source STREQUAL path)
        list(GET pair 1 kit)
      endif()
    endforeach()
    if(kit)
      list(APPEND kits ${kit})
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${kits} tavn_testsupport ${T_LIBS})
  tavn_skip_pch_in_moc(${name})
  if(T_GTEST)
    find_package(GTest REQUIRED)
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  tavn_use_test_pch(${name})
  # Every test program carries the program's version, as the program does, so a main window
  # made in a test agrees with its test database; a test that needs another version calls
  # tavn_add_version_info itself, which replaces this one.
  tavn_add_version_info(${name} DESCRIPTION "${name}")
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${TAVN_TEST_ENV}" TIMEOUT ${T_TIMEOUT})
  tavn_test_cost(${name})
  if(T_DATABASE)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED testdb)
  endif()
endfunction()

# tavn_test_cost(name): a test of TAVN_LONG_TESTS (tests/CMakeLists.txt) gets its seconds as its
# COST, so that CTest starts it among the first: a clean build has no times of an earlier run,
# and a long test started last ran on alone while the other cores had nothing to do.
function(tavn_test_cost name)
  foreach(entry IN LISTS TAVN_LONG_TESTS)
    if(entry MATCHES "^${name}=([0-9]+)$")
      set_tests_properties(${name} PROPERTIES COST ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()

# tavn_add_version_info(target [DESCRIPTION text] [PRODUCT text] [COMPANY text] [VERSION v])
#   Gives a binary of ours its version information: an ELF section ".tavn_version" with the
#   texts CompanyName, ProductName, FileDescription and FileVersion as "name=value" strings,
#   read back by forms::ReadFileVersionInfo (the about box, the version agreement). A second
#   call for a target replaces what the first one gave it.
function(tavn_add_version_info target)
  cmake_parse_arguments(V "" "DESCRIPTION;PRODUCT;COMPANY;VERSION" "" ${ARGN})
  if(NOT V_COMPANY)
    set(V_COMPANY "Kovrel")
  endif()
  if(NOT V_PRODUCT)
    set(V_PRODUCT "АС \"Тарвін\"")
  endif()
  if(NOT V_VERSION)
    set(V_VERSION "${PROJECT_VERSION}")
  endif()
  if(NOT V_DESCRIPTION)
    set(V_DESCRIPTION "${target}")
  endif()
  set(entries "")
  foreach(pair "CompanyName=${V_COMPANY}" "ProductName=${V_PRODUCT}"
               "FileDescription=${V_DESCRIPTION}" "FileVersion=${V_VERSION}")
    string(REPLACE "\\" "\\\\" pair "${pair}")
    string(REPLACE "\"" "\\\"" pair "${pair}")
    string(APPEND entries "    \"${pair}\" \"\\0\"\n")
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.cpp)
  # A few strings: without the precompiled header, which would cost seconds to load.
  set_source_files_properties(${out} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  file(CONFIGURE OUTPUT ${out} CONTENT
"// Made by tavn_add_version_info: the version information of ${target}.
__attribute__((used, section(\".tavn_version\"))) extern const char tavnVersionInfo[] =
@entries@;
" @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()
