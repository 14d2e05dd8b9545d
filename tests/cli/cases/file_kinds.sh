#!/usr/bin/env bash
# Inputs that are no regular files (a named pipe, a folder, a socket, a device) are refused at once with
# what they are, and a signal ends the program while it waits for a pipe it was given to read.
source "$(dirname "$0")/lib.sh"

# A run that would wait for ever is cut short, and then fails its case.
cli() { # name, arguments...
  local name=$1
  shift
  timeout -s KILL 30 "$bin/remoter-cli" --usb-socket "$work/$name.sock" "$@"
}

start_sim main --users 3
mkfifo "$work/users.BRBU" "$work/users.CSV" "$work/settings.BRBS" "$work/password"
mkdir "$work/folder.BRBU"

bad_input "users set of a named pipe" main 4 "users.BRBU is a named pipe \(FIFO\), not a file" users set "$work/users.BRBU"
bad_input "users set of a named pipe as CSV" main 4 "users.CSV is a named pipe \(FIFO\), not a file" users set "$work/users.CSV"
bad_input "settings set of a named pipe" main 4 "settings.BRBS is a named pipe \(FIFO\), not a file" settings set "$work/settings.BRBS"
bad_input "users set of a folder" main 4 "folder.BRBU is a folder, not a file" users set "$work/folder.BRBU"
bad_input "settings set of a socket" main 4 "main.sock is a socket, not a file" settings set "$work/main.sock"
bad_input "users set of a device" main 4 "/dev/null is a device, not a file" users set /dev/null

# A password file that is a pipe nobody writes: the program waits in its opening, and a signal ends it
# there with 128 + the signal's number.
for signal in INT:130 TERM:143; do
  "$bin/remoter-cli" --usb-socket "$work/main.sock" --password-file "$work/password" info > /dev/null 2> "$work/err" &
  pid=$!
  sleep 1
  kill -"${signal%:*}" "$pid"
  for _ in $(seq 200); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid"
    wait "$pid"
    fail "SIG${signal%:*} while waiting for the password pipe: the program goes on"
  else
    wait "$pid"
    got=$?
    if [[ $got -eq ${signal#*:} ]]; then
      pass "SIG${signal%:*} while waiting for the password pipe ends the program with exit $got"
    else
      fail "SIG${signal%:*} while waiting for the password pipe: exit $got, expected ${signal#*:}"
      sed 's/^/    /' "$work/err"
    fi
  fi
done

# about names each language file it skipped and why; a pipe named as a language file is not waited for.
mkdir -p "$work/bin/Localization"
cp "$bin/remoter-cli" "$work/bin/" && cp "$bin"/Localization/*.lng "$work/bin/Localization/"
printf '[Language]\nName=Nothing\n' > "$work/bin/Localization/Broken.lng"
mkfifo "$work/bin/Localization/Pipe.lng"
about_names_the_skipped_files() {
  timeout -s KILL 30 "$work/bin/remoter-cli" about > "$work/out" 2>&1 &&
    grep -qx "Language files skipped: 2" "$work/out" &&
    grep -qxF "  $work/bin/Localization/Broken.lng: no valid ID in [Language]" "$work/out" &&
    grep -qxF "  $work/bin/Localization/Pipe.lng: not a regular file" "$work/out" &&
    timeout -s KILL 30 "$work/bin/remoter-cli" --json about |
    jq -e '.skippedLanguageFiles | map(.reason) == ["no valid ID in [Language]", "not a regular file"]' > /dev/null ||
    { sed 's/^/    /' "$work/out"; false; }
}
check "about names each language file it skipped and why" about_names_the_skipped_files
summary
