# Common compile options of every target of the project. Outside the platform layer the spellings
# of the window, ImGui and font libraries' headers that need no include path of theirs stop the
# build (cmake/layer_guard); the usual spellings fail there for want of the path.
function(sn_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(NOT target STREQUAL "sn_platform")
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/layer_guard)
  endif()
  if(SN_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports false -Wrestrict positives inside std::string concatenation at -O3.
    target_compile_options(${target} PRIVATE -Wno-restrict)
    # The system's own texts are CP932 bytes, as the data holds them.
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-fexec-charset=CP932 -fno-char8_t> -ffp-contract=off)
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # The fuzz builds: u8 literals stay plain char there too.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-char8_t>)
  endif()
endfunction()

if(SN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
# The fuzz build: every library the targets link carries the fuzzer's coverage and the sanitizers
# too, so a target sees the code under test and not only its own file.
if(SN_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(SN_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# One static library per subsystem folder: sn_<name> from every .cpp in src/<name>. DEPS are seen
# by the library's users too; PRIVATE_DEPS only by the library (its users link them, but get no
# include path or definition of theirs).
# The include path a library gives is a folder holding one link, <name> -> src/<name>, not src/
# itself: "<folder>/x.h" resolves only for the library's own folder and those of its DEPS, so an
# include of a layer above (or of a sibling) stops the build.
function(sn_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(layer ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${layer})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${layer}/${name} SYMBOLIC)
  if(sources)
    add_library(sn_${name} STATIC ${sources})
    target_include_directories(sn_${name} PUBLIC ${layer})
    target_link_libraries(sn_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    sn_options(sn_${name})
  else()
    if(ARG_PRIVATE_DEPS)
      message(FATAL_ERROR "sn_${name} has no sources to keep PRIVATE_DEPS to")
    endif()
    add_library(sn_${name} INTERFACE)
    target_include_directories(sn_${name} INTERFACE ${layer})
    target_link_libraries(sn_${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One GoogleTest program per folder of tests/: test_<name> from every .cpp in tests/<name>.
function(sn_test_folder name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} sn_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  sn_options(test_${name})
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "SN_SOURCE_DIR=${PROJECT_SOURCE_DIR};SN_BINARY_DIR=${PROJECT_BINARY_DIR};SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
