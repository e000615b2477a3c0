# Installs a build into a fresh prefix and checks that exactly the expected
# files arrive there.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DEXPECTED="a;b" -P install_test.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT EXPECTED)
file(REMOVE_RECURSE ${PREFIX})
if(NOT installed STREQUAL EXPECTED)
  message(FATAL_ERROR "installed: ${installed}\nexpected: ${EXPECTED}")
endif()
