# With COVERAGE (the coverage preset: gcc --coverage, unoptimised), the
# test "coverage" reports the tests' coverage of the programs' own sources
# (testing/coverage.py, which reads the counters with the compiler's gcov)
# after every other test, and fails where it falls short. Included after the
# programs' folders, so that it knows their tests.
option(COVERAGE "Report the tests' coverage of the programs' sources after the tests" OFF)
if(NOT COVERAGE OR NOT BUILD_TESTING)
  return()
endif()
# The gcov of the compiler's version, which reads its counters.
string(REGEX MATCH "^[0-9]+" compiler_major "${CMAKE_CXX_COMPILER_VERSION}")
find_program(GCOV NAMES gcov-${compiler_major} gcov REQUIRED)
# Debian's own interpreter, rather than another python3 on the path.
find_program(SYSTEM_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# Every build starts the counts afresh: the counters of an earlier run of the
# tests would count lines that no test of this run reached. Nothing runs a
# program of the build while it is built, so the order within the build does
# not matter.
add_custom_target(coverage_reset ALL
                  COMMAND find sign_counter calendar -name "*.gcda" -delete
                  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                  COMMENT "Removing the coverage counters of the tests' last run"
                  VERBATIM)

# The tests of a folder and of the folders below it.
function(collect_tests variable folder)
  get_property(tests DIRECTORY ${folder} PROPERTY TESTS)
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder IN LISTS subfolders)
    collect_tests(below ${subfolder})
    list(APPEND tests ${below})
  endforeach()
  set(${variable} ${tests} PARENT_SCOPE)
endfunction()
collect_tests(every_test ${PROJECT_SOURCE_DIR})

add_test(NAME coverage
         COMMAND ${SYSTEM_PYTHON3} ${PROJECT_SOURCE_DIR}/testing/coverage.py ${GCOV}
                 ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
# After the others, and alone: the counters are read once every test that
# adds to them has ended, whether it passed or not.
set_tests_properties(coverage PROPERTIES DEPENDS "${every_test}" RUN_SERIAL ON)
