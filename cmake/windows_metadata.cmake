# add_windows_metadata(TARGET DESCRIPTION): gives a Windows program the
# version resource (its description, and the project's version) and the
# application manifest that delivered Windows programs carry. Elsewhere it
# does nothing.
function(add_windows_metadata target description)
  if(NOT WIN32)
    return()
  endif()
  set(NAME ${target})
  set(DESCRIPTION ${description})
  set(MANIFEST ${PROJECT_SOURCE_DIR}/package/program.manifest)
  # The four numbers of a binary version, the missing ones 0.
  set(VERSION_COMMAS ${PROJECT_VERSION_MAJOR})
  foreach(part MINOR PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      string(APPEND VERSION_COMMAS ",0")
    else()
      string(APPEND VERSION_COMMAS ",${PROJECT_VERSION_${part}}")
    endif()
  endforeach()
  configure_file(${PROJECT_SOURCE_DIR}/package/program.rc.in ${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc APPEND PROPERTY
               OBJECT_DEPENDS ${MANIFEST})
endfunction()
