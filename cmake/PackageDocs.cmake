# What a Debian package holds besides its programs: in /usr/share/doc/<package> the copyright (in the
# machine-readable format) and the changelog of the package's version (changelog.Debian.gz), and in
# /usr/share/lintian/overrides/<package> the findings of Lintian that are wrong for this package, each
# with its reason. The program's package also holds the user's README.
set(REMOTER_DEBIAN_REVISION 1)
set(REMOTER_DEBIAN_VERSION ${PROJECT_VERSION}-${REMOTER_DEBIAN_REVISION})
set(REMOTER_PACKAGE_MAINTAINER "ORVA <support@orva.invalid>")
find_program(GZIP gzip REQUIRED)

# Dated at configure time, or at SOURCE_DATE_EPOCH when that is set; gzip -9n leaves out the file's name
# and time, so that the same text makes the same file.
string(TIMESTAMP REMOTER_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(REMOTER_CHANGELOG ${CMAKE_BINARY_DIR}/debian/changelog.Debian)
configure_file(packaging/debian/changelog.in ${REMOTER_CHANGELOG} @ONLY)
add_custom_command(
  OUTPUT ${REMOTER_CHANGELOG}.gz
  COMMAND ${GZIP} -9nkf ${REMOTER_CHANGELOG}
  DEPENDS ${REMOTER_CHANGELOG}
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${REMOTER_CHANGELOG}.gz)

foreach(package remoter remoter-sim)
  set(component remoter)
  if(package STREQUAL "remoter-sim")
    set(component sim)
  endif()
  install(FILES packaging/debian/copyright ${REMOTER_CHANGELOG}.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  install(FILES packaging/debian/${package}.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME ${package} COMPONENT ${component})
endforeach()
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/remoter RENAME README COMPONENT remoter)
