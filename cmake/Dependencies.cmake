# The libraries of the core. Every one of them comes from a Debian -dev package (scripts/setup).
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json 3 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SIMPLEINI REQUIRED IMPORTED_TARGET simpleini)
pkg_check_modules(HIDAPI REQUIRED IMPORTED_TARGET hidapi-hidraw)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)

add_library(remoter_deps INTERFACE)
add_library(remoter::deps ALIAS remoter_deps)
target_include_directories(remoter_deps SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(remoter_deps INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(remoter_deps INTERFACE
  Threads::Threads OpenSSL::Crypto nlohmann_json::nlohmann_json ICU::uc
  PkgConfig::SIMPLEINI PkgConfig::HIDAPI PkgConfig::XLSXWRITER)

# The command line's option parser, header-only.
find_package(CLI11 2 REQUIRED CONFIG)
