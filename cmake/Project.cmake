# Build helpers: every folder is one library whose sources are the .cpp files of its folders, so
# adding a file never needs an edit here.

set(CP_WARNINGS -Wall -Wextra)

function(cp_glob out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# cp_executable(name source...): a program of ours, built with the tree's includes and warnings.
function(cp_executable name)
  add_executable(${name} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${CP_WARNINGS})
  # Crash reports name the program's own functions: the stack walk finds them among its exported symbols.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  set_property(GLOBAL APPEND PROPERTY CP_PCH_TARGETS ${name})
endfunction()

# cp_library(name DIRS dir... DEPS target... [QT])
function(cp_library name)
  cmake_parse_arguments(A "QT" "" "DIRS;DEPS" ${ARGN})
  cp_glob(sources ${A_DIRS})
  if(sources)
    add_library(${name} STATIC ${sources})
    cp_unity(${name} ${sources})
    set_property(GLOBAL APPEND PROPERTY CP_PCH_TARGETS ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${CP_WARNINGS})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    if(A_QT)
      set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
      target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# cp_label_target(label target): tests_<label> builds every test program of a CTest label, so that a
# run of some labels (scripts/test <preset> <label>...) builds only what it runs.
function(cp_label_target label target)
  if(NOT TARGET tests_${label})
    add_custom_target(tests_${label})
  endif()
  add_dependencies(tests_${label} ${target})
endfunction()

# cp_unity(target [source...]): a library's or test program's files are compiled a batch at a time, as
# one file each: most of a file's compile time goes to the headers and templates it shares with the
# others. A file's own helpers therefore need names of their own within its library or program.
# -DCP_UNITY=OFF compiles each file alone: that build (or the clang fuzz build) catches a file that
# leans on a header its batch neighbour included.
set(CP_UNITY ON CACHE BOOL "Compile each library's and test program's files in batches")
# Files compiled alone even so: each takes the control ids of its own window by a using-directive, or
# names its file-local constants as its neighbours do, and renaming them all would only blur the code.
set(CP_COMPILED_ALONE
  hotkeys/pages/CTraderKeysPage.cpp
  settings/pages/CMarketPage.cpp
  settings/pages/CWavePage.cpp
  windows/baskets/CBasketOrderDlg.cpp
  windows/baskets/COrderEntryBasket.cpp
  windows/baskets/COrderEntryBasketPanel.cpp
  windows/charts/CChartKeys.cpp
  windows/charts/CChartOverLaySettings.cpp
  windows/charts/CChartSeries.cpp
  windows/charts/CChartSettingDlg.cpp
  windows/indexarb/CIndexArbDlg.cpp
  windows/level2/CLevel2ColOrderDlg.cpp
  windows/orderentry/CCustOrderDlg.cpp
  windows/orderentry/CDummyTradesDlg.cpp
  windows/orderentry/CGoFlatDlg.cpp
  windows/orderentry/COrderEntry.cpp
  windows/orderentry/CSingleOrderEntryDlg.cpp
  windows/orderentry/CStopLimitDlg.cpp
  windows/orderentry/CTwoSidedEntry.cpp
  windows/quotes/CIndicesSelectDlg.cpp
  windows/quotes/COptionChainCommands.cpp
  windows/quotes/COptionChainData.cpp
  windows/quotes/COptionChainQuotes.cpp
  windows/quotes/CPrintsDlg.cpp
  windows/quotes/CTickerDlg.cpp
  windows/quotes/CTickerPersonalDlg.cpp
  windows/quotes/CTickersSelectDlg.cpp
  windows/quotes/CTimeSalesDlg.cpp
  windows/quotes/CVenueBookBase.cpp
  windows/scanners/CHighLowDlg.cpp
  windows/scanners/CIndicationsDlg.cpp
  windows/scanners/CMarketFilterDlg.cpp
  windows/scanners/CSecurityStatusDlg.cpp
  windows/sorters/CSorterGridWindow.cpp)
function(cp_unity target)
  if(NOT CP_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    if(relative IN_LIST CP_COMPILED_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  # A type from a file's unnamed namespace in a member of a type outside it (a test fixture's, say) is
  # sound in that file alone; GCC warns of it only because the batch includes the file as a header.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# cp_tests(name LABEL label DIRS dir... DEPS target...): one GoogleTest program per test folder.
function(cp_tests name)
  cmake_parse_arguments(A "QT" "LABEL" "DIRS;DEPS" ${ARGN})
  cp_glob(sources ${A_DIRS})
  if(NOT sources)
    return()
  endif()
  cp_executable(${name} ${sources})
  cp_unity(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(A_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_compile_definitions(${name} PRIVATE CP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  cp_label_target(${A_LABEL} ${name})
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${A_LABEL} TIMEOUT 300
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;CP_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# cp_bench(name DIRS dir... DEPS target...)
function(cp_bench name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  cp_glob(sources ${A_DIRS})
  if(NOT sources)
    return()
  endif()
  cp_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# cp_fuzz(dir DEPS target...): each .cpp of the folder is one libFuzzer program.
function(cp_fuzz dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  cp_glob(sources ${dir})
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    add_executable(fuzz_${stem} ${src})
    target_include_directories(fuzz_${stem} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(fuzz_${stem} PRIVATE ${A_DEPS})
    target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()

# cp_fuzz_replay(dir DEPS target...): each harness of the folder also builds without libFuzzer as
# replay_<harness>, a test that runs every file of <dir>/corpus/<harness without "Fuzz">/.
function(cp_fuzz_replay dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  cp_glob(sources ${dir})
  # The replay's main is the same in every program: compiled once.
  add_library(fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/${dir}/replay/ReplayCorpus.cpp)
  target_compile_options(fuzz_replay_main PRIVATE ${CP_WARNINGS})
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "^Fuzz" "" corpus ${stem})
    set(corpus_dir ${PROJECT_SOURCE_DIR}/${dir}/corpus/${corpus})
    cp_executable(replay_${stem} ${src})
    target_link_libraries(replay_${stem} PRIVATE fuzz_replay_main ${A_DEPS})
    add_test(NAME FuzzCorpus.${stem} COMMAND replay_${stem} ${corpus_dir})
    set_tests_properties(FuzzCorpus.${stem} PROPERTIES LABELS fuzz TIMEOUT 300)
    cp_label_target(fuzz replay_${stem})
  endforeach()
endfunction()

# Shared precompiled headers. Most of the compile time of a file of this tree goes to the standard headers
# (and, in a test, to GoogleTest), the same in every file: they are compiled once per kind of compile
# flags, and every library and program of ours reuses that copy. GCC uses a copy only when it was made
# with the flags that matter to it, and otherwise parses the headers again without a word: Qt's usage
# requirements bring -fPIC and GoogleTest's its definitions, so there are up to four copies. GCC only:
# clang refuses a copy outright on a difference of definitions. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns
# them off (a build that should catch a missing standard include).
set(CP_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <deque> <functional> <map> <memory> <mutex> <optional> <set> <string> <string_view>
  <unordered_map> <utility> <vector>)
set(CP_PCH_TEST_HEADERS <gtest/gtest.h> <fstream> <filesystem> <sstream> <thread>)

# _cp_usage_reach(target direct out_qt out_gtest): whether the usage requirements a target's files compile
# with come from Qt and from GoogleTest: its own links (direct ON), then what those pass on (their public
# and interface links). CMake adds -Winvalid-pch, so a copy that does not fit shows as a warning.
function(_cp_usage_reach target direct out_qt out_gtest)
  set(qt OFF)
  set(gtest OFF)
  if(direct)
    get_target_property(links ${target} LINK_LIBRARIES)
  else()
    get_property(known GLOBAL PROPERTY CP_REACH_${target} SET)
    if(known)
      get_property(reach GLOBAL PROPERTY CP_REACH_${target})
      list(GET reach 0 qt)
      list(GET reach 1 gtest)
      set(${out_qt} ${qt} PARENT_SCOPE)
      set(${out_gtest} ${gtest} PARENT_SCOPE)
      return()
    endif()
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  endif()
  foreach(link IN LISTS links)
    # A link only for linking ($<LINK_ONLY:...>) passes on no compile flags.
    if(link MATCHES "^\\$<" OR link STREQUAL "")
      continue()
    endif()
    if(link MATCHES "^Qt[0-9]*::")
      set(qt ON)
    elseif(link MATCHES "^GTest::")
      set(gtest ON)
    elseif(TARGET ${link})
      get_target_property(imported ${link} IMPORTED)
      if(NOT imported)
        _cp_usage_reach(${link} OFF link_qt link_gtest)
        if(link_qt)
          set(qt ON)
        endif()
        if(link_gtest)
          set(gtest ON)
        endif()
      endif()
    endif()
  endforeach()
  if(NOT direct)
    set_property(GLOBAL PROPERTY CP_REACH_${target} ${qt} ${gtest})
  endif()
  set(${out_qt} ${qt} PARENT_SCOPE)
  set(${out_gtest} ${gtest} PARENT_SCOPE)
endfunction()

# cp_share_precompiled_headers(): called once every target exists.
function(cp_share_precompiled_headers)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY CP_PCH_TARGETS)
  foreach(target IN LISTS targets)
    _cp_usage_reach(${target} ON qt gtest)
    set(host cp_pch)
    if(gtest)
      string(APPEND host _tests)
    endif()
    if(qt)
      string(APPEND host _qt)
    endif()
    if(NOT TARGET ${host})
      # The copy's own target, with the flags of its kind and one empty file (CMake needs a source).
      set(empty ${PROJECT_BINARY_DIR}/${host}.cpp)
      file(CONFIGURE OUTPUT ${empty} CONTENT "// Generated: the precompiled headers' own target compiles them.\n")
      add_library(${host} OBJECT ${empty})
      target_compile_options(${host} PRIVATE ${CP_WARNINGS})
      target_precompile_headers(${host} PRIVATE ${CP_PCH_HEADERS})
      if(gtest)
        target_link_libraries(${host} PRIVATE GTest::gtest)
        target_precompile_headers(${host} PRIVATE ${CP_PCH_TEST_HEADERS})
      endif()
      if(qt)
        target_link_libraries(${host} PRIVATE Qt6::Core)
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
  endforeach()
endfunction()
