# Run by CPack after it has made the Windows ZIP (CPACK_POST_BUILD_SCRIPTS):
# makes the ZIP again from the same files so that its bytes depend on the
# sources alone. CPack then copies it out and writes its SHA-256 beside it
# (CPACK_PACKAGE_CHECKSUM), in the form that `sha256sum -c` reads.
#
# Three things would carry the time of the build: the time stamp that strip
# writes into each program's header (and the header checksum over it), each
# file's times in the ZIP, and the DOS times of a ZIP, which are local
# times. Here the programs are stripped again with SOURCE_DATE_EPOCH set,
# which strip takes for the time stamp, and every file is given that time
# and packed by Info-ZIP's zip with -X, which keeps only the DOS time
# (CMake's own ZIP writer also records each file's access and change times,
# which no one can set), in UTC; the entries stand in the order of their
# names. The time is SOURCE_DATE_EPOCH where it is set, else the release
# date.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_RELEASE_DATE_EPOCH})
endif()
set(ENV{TZ} UTC)
find_program(ZIP_PROGRAM zip)
if(NOT ZIP_PROGRAM)
  message(FATAL_ERROR "the Windows ZIP is made with zip: install it (package zip)")
endif()

file(GLOB programs ${CPACK_TEMPORARY_DIRECTORY}/*.exe)
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_STRIP_PROGRAM} ${program}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not strip ${program}: ${status}")
  endif()
endforeach()

file(GLOB entries RELATIVE ${CPACK_TEMPORARY_DIRECTORY}
     ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT entries)
execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} -- ${entries}
                WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not set the files' times: ${status}")
endif()
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${zip})
  execute_process(COMMAND ${ZIP_PROGRAM} -X -D -9 -q ${zip} ${entries}
                  WORKING_DIRECTORY ${CPACK_TEMPORARY_DIRECTORY}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not make ${zip} again: ${status}")
  endif()
endforeach()
