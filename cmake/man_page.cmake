# add_man_page(NAME): the manual page NAME.1, made from NAME.1.in in the
# current source folder with the project's version, installed into
# share/man/man1 (gzipped for the Debian package) and, with the tests,
# rendered with warnings as errors.
# Windows has no manual pages; there it does nothing.
function(add_man_page name)
  if(WIN32)
    return()
  endif()
  configure_file(${name}.1.in ${name}.1 @ONLY)
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${name}.1)
  if(DEBIAN_PACKAGE)
    # Debian's manual pages are compressed, with no name or time in the
    # gzip header.
    add_custom_command(OUTPUT ${page}.gz
                       COMMAND gzip -9nc ${page} > ${page}.gz
                       DEPENDS ${page} VERBATIM)
    add_custom_target(${name}_man_page ALL DEPENDS ${page}.gz)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(BUILD_TESTING)
    add_test(NAME ${name}.man
             COMMAND bash ${PROJECT_SOURCE_DIR}/testing/man_test.sh ${page})
  endif()
endfunction()
