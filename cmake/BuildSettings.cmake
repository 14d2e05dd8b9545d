# Values the program shares with the relay server, the module firmware and older files.
# They are compiled into one generated header and never logged, shown or written to a file.
set(REMOTER_PASSWORD_PAD "DEMOPADTEXTFORSIMULATOR" CACHE STRING "Password pad text (23 upper-case letters)")
set(REMOTER_RELAY_TAG "SIM" CACHE STRING "Relay challenge tag (3 upper-case letters)")
set(REMOTER_PHONE_DATA_KEY "000102030405060708090A0B0C0D0E0F" CACHE STRING
    "Phone data file key (16 bytes as 32 hexadecimal digits)")
set(REMOTER_FACTORY_PASSWORD "1234" CACHE STRING "Factory connection password (4 digits)")
set(REMOTER_DEFAULT_SERVER "localhost" CACHE STRING "Default relay server address")

function(remoter_check_setting name regex what)
  if(NOT "${${name}}" MATCHES "${regex}")
    message(FATAL_ERROR "${name} must be ${what}")
  endif()
endfunction()
remoter_check_setting(REMOTER_PASSWORD_PAD "^[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z]$" "23 upper-case letters")
remoter_check_setting(REMOTER_RELAY_TAG "^[A-Z][A-Z][A-Z]$" "3 upper-case letters")
remoter_check_setting(REMOTER_PHONE_DATA_KEY "^[0-9A-Fa-f]+$" "32 hexadecimal digits")
string(LENGTH "${REMOTER_PHONE_DATA_KEY}" _key_length)
if(NOT _key_length EQUAL 32)
  message(FATAL_ERROR "REMOTER_PHONE_DATA_KEY must be 32 hexadecimal digits")
endif()
remoter_check_setting(REMOTER_FACTORY_PASSWORD "^[0-9][0-9][0-9][0-9]$" "4 digits")
remoter_check_setting(REMOTER_DEFAULT_SERVER "^[A-Za-z0-9.:_-]+$" "a host name or address")

string(REGEX REPLACE "([0-9A-Fa-f][0-9A-Fa-f])" "0x\\1, " REMOTER_PHONE_DATA_KEY_BYTES "${REMOTER_PHONE_DATA_KEY}")
string(REGEX REPLACE ", $" "" REMOTER_PHONE_DATA_KEY_BYTES "${REMOTER_PHONE_DATA_KEY_BYTES}")

set(REMOTER_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildSettings.h.in ${REMOTER_GENERATED_DIR}/BuildSettings.h @ONLY)
