# The Debian packages (cpack -G DEB, scripts/package): "remoter" of the component remoter and
# "remoter-sim" of the component sim, each with its Depends computed from the libraries its programs use.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME remoter)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ORVA")
set(CPACK_PACKAGE_CONTACT "${REMOTER_PACKAGE_MAINTAINER}")
# Each package's description starts with its own synopsis; CPack puts any summary but its default one
# above it, as a second synopsis.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL remoter sim)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The Debian revision of cmake/PackageDocs.cmake, which its changelog names.
set(CPACK_DEBIAN_PACKAGE_RELEASE ${REMOTER_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_REMOTER_PACKAGE_NAME remoter)
# Qt's own texts (the file dialogs) in the language of the windows; the libraries' Depends are added.
set(CPACK_DEBIAN_REMOTER_PACKAGE_DEPENDS qt6-translations-l10n)
# The lines of the long description stay within Debian's 80 columns.
string(CONCAT CPACK_DEBIAN_REMOTER_DESCRIPTION
    "Configuration tool of the Brenlo GSM gate-controller module\n"
    "Reads and writes the module's settings and users, downloads its event log\n"
    "and watches its state, over USB or through the relay server: the windows\n"
    "(remoter) and the command line (remoter-cli).")
cmake_path(ABSOLUTE_PATH REMOTER_COMMON_DATA_DIR BASE_DIRECTORY ${CPACK_PACKAGING_INSTALL_PREFIX}
           OUTPUT_VARIABLE REMOTER_INSTALLED_SEED_FOLDER)
configure_file(packaging/debian/conffiles.in ${CMAKE_BINARY_DIR}/debian/conffiles @ONLY)
set(CPACK_DEBIAN_REMOTER_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst ${CMAKE_BINARY_DIR}/debian/conffiles)

set(CPACK_DEBIAN_SIM_PACKAGE_NAME remoter-sim)
set(CPACK_DEBIAN_SIM_PACKAGE_SECTION devel)
string(CONCAT CPACK_DEBIAN_SIM_DESCRIPTION
    "Simulated Brenlo module and relay server for the Remoter\n"
    "Serves one simulated module on a report socket and through a relay server\n"
    "on 127.0.0.1, with faults on demand, for trying the Remoter and its scripts\n"
    "without hardware.")

include(CPack)
