# The manual pages of remoter, remoter-cli and remoter-sim, made from their --help by help2man with the
# sections of packaging/man/*.h2m, compressed as Debian installs them (gzip -9n: no name, no time stamp,
# so that the same page makes the same file) and installed with the programs. Without help2man there
# are none.
find_program(HELP2MAN help2man)
if(NOT HELP2MAN)
  message(STATUS "help2man not found: no manual pages (scripts/setup installs it)")
  return()
endif()

set(REMOTER_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(REMOTER_MAN_PAGES)
foreach(program remoter remoter-cli remoter-sim)
  set(component remoter)
  if(program STREQUAL "remoter-sim")
    set(component sim)
  endif()
  set(page ${REMOTER_MAN_DIR}/${program}.1)
  set(include ${CMAKE_SOURCE_DIR}/packaging/man/${program}.h2m)
  add_custom_command(
    OUTPUT ${page} ${page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${REMOTER_MAN_DIR}
    # remoter-sim has no --version; all three say the project's.
    COMMAND ${HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION} --include=${include}
            --output=${page} $<TARGET_FILE:${program}>
    COMMAND ${GZIP} -9nkf ${page}
    DEPENDS ${program} ${include}
    COMMENT "Manual page of ${program}"
    VERBATIM)
  list(APPEND REMOTER_MAN_PAGES ${page}.gz)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
endforeach()
add_custom_target(man ALL DEPENDS ${REMOTER_MAN_PAGES})
