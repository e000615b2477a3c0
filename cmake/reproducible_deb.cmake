# Run by CPack after it has made the Debian package (CPACK_POST_BUILD_SCRIPTS):
# builds the package again from its own contents so that its bytes depend on
# the sources alone. CPack then copies it out and writes its SHA-256 beside
# it (CPACK_PACKAGE_CHECKSUM).
#
# CPack's package carries the time of the build in the ar members' headers,
# in the control archive and in the files and folders of the data archive,
# and the modes that the umask left. Here its contents are taken out again
# with dpkg-deb, given modes from the owner's alone (rwxr-xr-x for folders
# and programs, rw-r--r-- for the rest) and one time, and packed by
# dpkg-deb, which writes the members in name order, owned by root, with
# SOURCE_DATE_EPOCH for the ar headers. The time is SOURCE_DATE_EPOCH where
# it is set, else the release date. A cross-built package's dependencies are
# named for its architecture on the way (target_depends).
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${CPACK_RELEASE_DATE_EPOCH})
endif()
find_program(DPKG_DEB dpkg-deb)
if(NOT DPKG_DEB)
  message(FATAL_ERROR "the Debian package is made again with dpkg-deb: install dpkg")
endif()

# run(COMMAND...): runs a command, which must succeed.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${status}")
  endif()
endfunction()

# target_depends(CONTROL): where the package is cross-built, the Depends of
# the control file CONTROL name the packages of the target architecture
# (CPACK_CROSS_ARCHITECTURE, as arm64). dpkg-shlibdeps found the programs'
# libraries in Debian's cross libraries, whose packages are the target's
# libraries built from the same sources and whose shlibs and symbols files
# name the target's packages with the architecture (libc6:arm64), or the
# cross package itself (libgcc-s1-arm64-cross). Both are named here as the
# target's package, libc6 and libgcc-s1, with the version that the file
# gives. libstdc++6's shlibs file gives none (as it does on every
# architecture; the symbols file that gives one is not in the cross
# package), so there the version of the library built against is the least
# one: a later one has every symbol that the programs take.
function(target_depends control)
  set(arch ${CPACK_CROSS_ARCHITECTURE})
  file(READ ${control} text)
  if(NOT text MATCHES "(^|\n)Depends: ([^\n]*)")
    message(FATAL_ERROR "no Depends in ${control}")
  endif()
  set(found "${CMAKE_MATCH_2}")
  string(REPLACE ", " ";" entries "${found}")
  set(named)
  foreach(entry IN LISTS entries)
    if(NOT entry MATCHES "^([a-z0-9][a-z0-9+.-]*)(:${arch})?( \\([^)]*\\))?$")
      message(FATAL_ERROR "a dependency of another form: '${entry}' in '${found}'")
    endif()
    set(version "${CMAKE_MATCH_3}")
    string(REGEX REPLACE "-${arch}-cross$" "" package "${CMAKE_MATCH_1}")
    if(version STREQUAL "")
      execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}-${arch}-cross
                      OUTPUT_VARIABLE built RESULT_VARIABLE status)
      if(NOT status EQUAL 0 OR built STREQUAL "")
        message(FATAL_ERROR "no version of ${package}-${arch}-cross for '${entry}'")
      endif()
      # The upstream version: the Debian revision (-14cross1) left out.
      string(REGEX REPLACE "-[^-]*$" "" built "${built}")
      set(version " (>= ${built})")
    endif()
    list(APPEND named "${package}${version}")
  endforeach()
  list(JOIN named ", " named)
  string(REPLACE "Depends: ${found}\n" "Depends: ${named}\n" text "${text}")
  file(WRITE ${control} "${text}")
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(root ${deb}.contents)
  file(REMOVE_RECURSE ${root})
  run(${DPKG_DEB} --raw-extract ${deb} ${root})
  if(CPACK_CROSS_ARCHITECTURE)
    target_depends(${root}/DEBIAN/control)
  endif()
  run(chmod -R u+rwX,go=u,go-w ${root})
  run(find ${root} -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +)
  file(REMOVE ${deb})
  run(${DPKG_DEB} --root-owner-group -Zgzip -z9 --build ${root} ${deb})
  file(REMOVE_RECURSE ${root})
endforeach()
