# Fuzz targets. With FUZZ (the fuzz preset, clang) each is a libFuzzer
# program, which testing/fuzz.sh runs for a bounded time; in a build with
# the tests it has a main of its own instead (testing/fuzz_replay.cpp), and
# runs once on each file of its seed corpus, as the test NAME.corpus.
option(FUZZ "Build the fuzz targets with libFuzzer (clang)" OFF)

# add_fuzz_target(NAME STEM LIBRARY...): the target NAME of STEM.cpp in the
# calling folder, linked with the libraries, whose seed corpus is the
# folder STEM_seeds beside it (and its dictionary STEM.dict).
function(add_fuzz_target name stem)
  if(FUZZ)
    add_executable(${name} ${stem}.cpp)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(BUILD_TESTING)
    add_executable(${name} ${stem}.cpp ${PROJECT_SOURCE_DIR}/testing/fuzz_replay.cpp)
    add_test(NAME ${name}.corpus
             COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}>
                     ${CMAKE_CURRENT_SOURCE_DIR}/${stem}_seeds)
    set_tests_properties(${name}.corpus PROPERTIES FIXTURES_REQUIRED "${TEST_FIXTURES}")
  else()
    return()
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/testing)
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()
