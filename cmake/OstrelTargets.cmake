# Target helpers: one library per source directory, tests labelled by subsystem.

set(OSTREL_SOURCE_ROOT ${PROJECT_SOURCE_DIR}/src)

function(ostrel_apply_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(OSTREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(OSTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang 14 cannot place the function check's prologue on coroutines in inline sections.
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

if(OSTREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "OSTREL_FUZZ needs clang: libFuzzer is part of it")
  endif()
  # Coverage feedback from every library; only the fuzz targets link the fuzzer's driver.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# ostrel_library(NAME name SOURCES ... DEPENDS ... [PRIVATE_DEPENDS ...])
function(ostrel_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC ${OSTREL_SOURCE_ROOT})
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  ostrel_apply_warnings(${ARG_NAME})
endfunction()

# ostrel_executable(NAME name SOURCES ... DEPENDS ...)
function(ostrel_executable)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS})
  ostrel_apply_warnings(${ARG_NAME})
endfunction()

# ostrel_test(NAME name LABELS ... SOURCES ... DEPENDS ... [PROPERTIES name value ...])
# PROPERTIES go to every discovered test, for example a fixture the tests require.
function(ostrel_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  ostrel_apply_warnings(${ARG_NAME})
  # Discovered tests take a single label ("engine-core"); ctest -L is a regular expression,
  # so both "-L engine" and "-L core" select it.
  string(JOIN "-" joined_label ${ARG_LABELS})
  gtest_discover_tests(${ARG_NAME}
    NO_PRETTY_VALUES
    PROPERTIES LABELS "${joined_label}" ${ARG_PROPERTIES}
    DISCOVERY_TIMEOUT 60)
endfunction()

# ostrel_bench(NAME name SOURCES ... DEPENDS ...)
function(ostrel_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPENDS})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  ostrel_apply_warnings(${ARG_NAME})
endfunction()

# Adds each listed subdirectory. A listed one without a CMakeLists.txt fails the configure: a
# misspelt or missing area must not drop out of the build unnoticed.
function(ostrel_add_subdirectories)
  foreach(dir ${ARGN})
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} is listed but has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# msgpack-cxx is header-only; tests and benchmarks use it as an independent encoder and decoder.
add_library(msgpack_reference INTERFACE)
target_compile_definitions(msgpack_reference INTERFACE MSGPACK_NO_BOOST MSGPACK_DEFAULT_API_VERSION=3)
