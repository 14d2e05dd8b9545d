#!/usr/bin/env bash
# Runs scripts/check-layers on a small tree with known upward includes and compares its report.
# Argument: the checker.
set -u
checker=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
source_file() { # path, lines...
  mkdir -p "$tree/$(dirname "$1")"
  local path=$1; shift
  printf '%s\n' "$@" > "$tree/$path"
}
source_file src/common/Clock.h '#pragma once' '#include "storage/Users.h"' '#include <chrono>'
source_file src/storage/Users.h '#include "common/Clock.h"' '#include "TextFile.h"' '#include "BuildSettings.h"'
source_file src/connection/Channel.cpp '#include "connection/Channel.h"' '#include "transport/TCPClient.h"' \
  '#include "../transport/HIDControl.h"' ' #  include <business/BusinessManager.h>' '#include "../common/Clock.h"'
source_file src/transport/HIDConnector.cpp '#include "connection/Connector.h"' '#include <hidapi/hidapi.h>'
source_file src/business/BusinessManager.cpp '#include "storage/Users.h"' '#include "transport/HIDControl.h"'
source_file src/app/StartupSequence.cpp '#include "business/BusinessManager.h"' '#include "cli/CliOptions.h"'
source_file src/cli/main_cli.cpp '#include "app/StartupSequence.h"' '#include "sim/ModuleSimulator.h"'
source_file sim/SimulatedHIDEndpoint.h '#include "transport/HIDReportDevice.h"' '#include "transport/HIDControl.h"' \
  '#include "common/Clock.h"' '#include "storage/Users.h"'
source_file src/gadgets/Widget.cpp '#include "common/Clock.h"'

expected='sim/SimulatedHIDEndpoint.h:2: #include "transport/HIDControl.h"
sim/SimulatedHIDEndpoint.h:4: #include "storage/Users.h"
src/app/StartupSequence.cpp:2: #include "cli/CliOptions.h"
src/business/BusinessManager.cpp:2: #include "transport/HIDControl.h"
src/common/Clock.h:2: #include "storage/Users.h"
src/connection/Channel.cpp:2: #include "transport/TCPClient.h"
src/connection/Channel.cpp:3: #include "../transport/HIDControl.h"
src/connection/Channel.cpp:4:  #  include <business/BusinessManager.h>
src/gadgets/Widget.cpp: the folder "gadgets" has no place in the layer order
9 include(s) against the layer order (see the Layout section of docs/DEVELOPING.md)'
report=$(bash "$checker" "$tree")
code=$?
failures=0
if [[ $code -ne 1 ]]; then
  echo "FAILED: exit code $code, not 1"
  failures=1
fi
if [[ $report != "$expected" ]]; then
  echo "FAILED: the report differs"
  diff <(echo "$expected") <(echo "$report")
  failures=1
fi
rm -rf "$tree/src/common/Clock.h" "$tree/src/connection" "$tree/src/business" "$tree/src/app" \
  "$tree/src/gadgets" "$tree/sim"
report=$(bash "$checker" "$tree")
code=$?
if [[ $code -ne 0 || $report != "layer order kept" ]]; then
  echo "FAILED: a tree in order gave exit code $code and: $report"
  failures=1
fi
exit $failures
