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
# it is set, else the release date.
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

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(root ${deb}.contents)
  file(REMOVE_RECURSE ${root})
  run(${DPKG_DEB} --raw-extract ${deb} ${root})
  run(chmod -R u+rwX,go=u,go-w ${root})
  run(find ${root} -exec touch --no-dereference --date=@$ENV{SOURCE_DATE_EPOCH} {} +)
  file(REMOVE ${deb})
  run(${DPKG_DEB} --root-owner-group -Zgzip -z9 --build ${root} ${deb})
  file(REMOVE_RECURSE ${root})
endforeach()
