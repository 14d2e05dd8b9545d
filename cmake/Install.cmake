# The installation of a Debian program under CMAKE_INSTALL_PREFIX, in two components: "remoter" (the
# windows, the command line and what they read) and "sim" (the simulator, packaged on its own).
include(GNUInstallDirs)

install(TARGETS remoter remoter-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT remoter)
install(TARGETS remoter-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sim)

# The programs look for <prefix>/share/remoter/Localization when there is no Localization beside them.
install(FILES ${REMOTER_LANGUAGE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/remoter/Localization
        COMPONENT remoter)

# udev reads lib/udev/rules.d below /usr and /usr/local alike.
install(FILES packaging/udev/70-remoter.rules DESTINATION lib/udev/rules.d COMPONENT remoter)

install(FILES packaging/desktop/remoter.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT remoter)
install(FILES packaging/icons/remoter.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT remoter)
install(FILES packaging/icons/remoter.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        COMPONENT remoter)

install(FILES packaging/bash-completion/remoter-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT remoter)
include(cmake/PackageDocs.cmake)
include(cmake/ManPages.cmake)

# The program reads the seed from the first folder of XDG_CONFIG_DIRS (default /etc/xdg). It goes below
# the prefix, so that --prefix and DESTDIR hold it, except that a /usr installation keeps it in /etc.
# -DREMOTER_COMMON_DATA_DIR=FOLDER (relative: below the prefix) puts it elsewhere.
if(NOT DEFINED REMOTER_COMMON_DATA_DIR)
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(REMOTER_COMMON_DATA_DIR "${CMAKE_INSTALL_FULL_SYSCONFDIR}/xdg/ORVA/Brenlo BASE")
  else()
    set(REMOTER_COMMON_DATA_DIR "${CMAKE_INSTALL_SYSCONFDIR}/xdg/ORVA/Brenlo BASE")
  endif()
endif()
install(FILES packaging/remoter.ini DESTINATION "${REMOTER_COMMON_DATA_DIR}" COMPONENT remoter)
