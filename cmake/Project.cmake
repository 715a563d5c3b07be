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
endfunction()

# cp_library(name DIRS dir... DEPS target... [QT])
function(cp_library name)
  cmake_parse_arguments(A "QT" "" "DIRS;DEPS" ${ARGN})
  cp_glob(sources ${A_DIRS})
  if(sources)
    add_library(${name} STATIC ${sources})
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

# cp_tests(name LABEL label DIRS dir... DEPS target...): one GoogleTest program per test folder.
function(cp_tests name)
  cmake_parse_arguments(A "QT" "LABEL" "DIRS;DEPS" ${ARGN})
  cp_glob(sources ${A_DIRS})
  if(NOT sources)
    return()
  endif()
  cp_executable(${name} ${sources})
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
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "^Fuzz" "" corpus ${stem})
    set(corpus_dir ${PROJECT_SOURCE_DIR}/${dir}/corpus/${corpus})
    cp_executable(replay_${stem} ${src} ${PROJECT_SOURCE_DIR}/${dir}/replay/ReplayCorpus.cpp)
    target_link_libraries(replay_${stem} PRIVATE ${A_DEPS})
    add_test(NAME FuzzCorpus.${stem} COMMAND replay_${stem} ${corpus_dir})
    set_tests_properties(FuzzCorpus.${stem} PROPERTIES LABELS fuzz TIMEOUT 300)
    cp_label_target(fuzz replay_${stem})
  endforeach()
endfunction()
