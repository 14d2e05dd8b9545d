# REMOTER_DEBIAN_BUILD_FLAGS (the package preset): the programs are compiled and linked with the flags of
# a Debian package build, every hardening feature on, as dpkg-buildflags gives them: fortified functions,
# the stack protector, read-only relocations bound at start-up. They come before the build type's own
# flags, which still choose the optimisation and the debug information.
if(NOT REMOTER_DEBIAN_BUILD_FLAGS)
  return()
endif()
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
  message(FATAL_ERROR "REMOTER_DEBIAN_BUILD_FLAGS needs dpkg-buildflags (package dpkg-dev; scripts/setup installs it)")
endif()

function(remoter_debian_build_flags name output)
  # Run in the source folder, so that its -ffile-prefix-map writes the sources' paths relative to it.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE flags
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${output} "${flags}" PARENT_SCOPE)
endfunction()
remoter_debian_build_flags(CPPFLAGS _debian_cppflags)
remoter_debian_build_flags(CFLAGS _debian_cflags)
remoter_debian_build_flags(CXXFLAGS _debian_cxxflags)
remoter_debian_build_flags(LDFLAGS _debian_ldflags)
# Directory variables over the cache's, so that configuring again does not add them twice.
string(APPEND CMAKE_C_FLAGS " ${_debian_cppflags} ${_debian_cflags}")
string(APPEND CMAKE_CXX_FLAGS " ${_debian_cppflags} ${_debian_cxxflags}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${_debian_ldflags}")
string(APPEND CMAKE_SHARED_LINKER_FLAGS " ${_debian_ldflags}")
message(STATUS "Debian build flags: ${_debian_cppflags} ${_debian_cxxflags} ${_debian_ldflags}")
