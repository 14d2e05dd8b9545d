#!/usr/bin/env bash
# Files made elsewhere, loaded into a simulated module through the built remoter-cli: CSV user lists
# (quoted fields, Windows-1250 text), phone data files of the older program and its Tovik data files.
# Arguments: the folder of the built programs, the phone data key (32 hex digits).
source "$(dirname "$0")/lib.sh"

start_sim trips --hw 'BRM1L*#5' --users 3
start_sim module --hw 'BRM1L*#5' --users 6
users_of() { cli "$1" --quiet --raw users get; }

# A user list as Excel saves it on a Hungarian system: Windows-1250, "," and ";" mixed, quoted fields
# holding separators, doubled quotes and line breaks (in the header and in an index, which are not read).
windows_csv() {
  printf 'Sorsz\xe1m;"Telefon-\r\nsz\xe1m";Felhaszn\xe1l\xf3;Kapu A/B;Master;0-24;Felvev\xf5\r\n'
  printf '1;+36301234567;"Kiss, Anna";A+B;X;;Gondnok\r\n'
  printf '"2\r\n";06201112222;"Nagy ""Bandi"" B\xe9la";b;;X;"Szomsz\xe9d, f\xf6ldszint"\r\n'
  printf '3,06209998888,Gy\xf5z\xf5 \xd6d\xf6n,A,,,\r\n'
}
windows_csv_loads() {
  windows_csv > "$work/excel.CSV"
  cli trips --quiet users set "$work/excel.CSV" && users_of trips > "$work/excel.out" &&
    diff - "$work/excel.out" << 'EOF'
Győző Ödön;06209998888;-;period;A;BR Remoter
Kiss, Anna;+36301234567;master;period;A+B;Gondnok
Nagy "Bandi" Béla;06201112222;-;0-24;B;Szomszéd, földszint
EOF
}
check "a Windows-1250 CSV with quoted fields loads as its users" windows_csv_loads

# The program's own CSV export, with texts that need quoting, loads back as the same users.
csv_export_loads_back() {
  cli trips --quiet users add 'Tóth, "Öcsi"' +36709990000 --gate B --recorder 'Iroda, 2. em.' &&
    users_of trips > "$work/export.before" && cli trips --quiet users get -o "$work/export.CSV" &&
    cli trips --quiet users set "$work/export.CSV" && users_of trips > "$work/export.after" &&
    grep -qxF 'Tóth, "Öcsi";+36709990000;-;period;B;Iroda, 2. em.' "$work/export.after" &&
    diff "$work/export.before" "$work/export.after"
}
check "the CSV export with commas and quotes loads back as the same users" csv_export_loads_back

# A spreadsheet that separates by ";" leaves a "," in a field unquoted: it stays in its field.
semicolon_csv_keeps_commas() {
  printf 'h;p;n;g;m;a;r\r\n1;+36301234567;Kiss, Anna;A;X;;Iroda, 2. emelet\r\n2;06201112222;Nagy Bela;B;;X;Iroda, 2. emelet\r\n' \
    > "$work/commas.CSV"
  cli trips --quiet users set "$work/commas.CSV" && users_of trips > "$work/commas.out" &&
    diff - "$work/commas.out" << 'EOF'
Kiss, Anna;+36301234567;master;period;A;Iroda, 2. emelet
Nagy Bela;06201112222;-;0-24;B;Iroda, 2. emelet
EOF
}
check "a CSV separated by semicolons keeps the commas in its fields" semicolon_csv_keeps_commas

phone_record() { # flags, options, phone, name, recorder: one 64-byte record
  { printf "\\x$1\\x$2%s\\x00%s\\x00%s" "$3" "$4" "$5"; head -c 64 /dev/zero; } | head -c 64
}
phone_file() { # key, records on stdin: the records padded with empty ones to 1024, encrypted with the key
  { cat; for _ in $(seq 1024); do phone_record ff 00 "" "" ""; done; } | head -c 65536 |
    openssl enc -aes-128-ecb -nopad -K "$1"
}
older_records() {
  phone_record 01 07 +36301234567 "Kiss Anna" "<Remoter>"
  phone_record 00 02 06201112222 "Nagy Bela" "<Remoter>v4.2"
  phone_record 00 04 06305556666 "Szabo Eva" "Gondnok"
}
older_recorder_mark() {
  older_records | phone_file "$phone_key" > "$work/older.BPD" &&
    cli trips --quiet users set "$work/older.BPD" && users_of trips > "$work/older.out" &&
    diff - "$work/older.out" << 'EOF'
Kiss Anna;+36301234567;master;0-24;A+B;BR Remoter
Nagy Bela;06201112222;-;period;A;BR Remoter
Szabo Eva;06305556666;-;period;B;Gondnok
EOF
}
check "the older program's <Remoter> recorders load as BR Remoter" older_recorder_mark

# Phone data files that do not decode to phone data.
other_key=$(printf '%s' "$phone_key" | tr '0-9a-fA-F' '1-9a-f0bcdef0')
older_records | phone_file "$other_key" > "$work/other-key.BPD"
head -c 65536 /dev/urandom > "$work/random.BPD"
bad_input "a phone data file of another key" module 4 'Record [0-9]+ does not decode to phone data.*another key' \
  users set "$work/other-key.BPD"
bad_input "65536 random bytes as phone data" module 4 'does not decode to phone data' users set "$work/random.BPD"

# CSV records that cannot be read, named by the physical line on which they begin.
csv_with() { # the record on line 4, after a record spread over lines 2 and 3
  printf 'h;p;n;g;m;a;r\r\n1;0620;"Anna\r\nKiss";A;;;\r\n%s\r\n4;0640;Cili;B;;;\r\n' "$1"
}
csv_with '2;0630;Bea;C;X;;' > "$work/gate.CSV"
printf 'h;p;n;g;m;a;r\r\n1;0620;Anna;Q;;;\r\n3;0630;Bea;A;;;\r\n2;0630;Cili;C;X;;\r\n' > "$work/gate2.CSV"
csv_with '2;0630;Bea;A;igen;;' > "$work/master.CSV"
csv_with '2;0630;Bea;A;;x;' > "$work/alltime.CSV"
csv_with '2;0630' > "$work/fields.CSV"
csv_with '2;0630;"Bea' > "$work/quote.CSV"
csv_with '2,0630,Kiss, Bea,A,X,,Iroda' > "$work/cut.CSV"
bad_input "a CSV with an unknown gate" module 4 'line 4 skipped: the gate is none of A, B, A\+B' \
  users set "$work/gate.CSV"
bad_input "a CSV with a bad Master field" module 4 'line 4 skipped: the Master field is neither "X" nor empty' \
  users set "$work/master.CSV"
bad_input "a CSV with a bad 24h field" module 4 'line 4 skipped: the 24h field' users set "$work/alltime.CSV"
bad_input "a CSV line with too few fields" module 4 'line 4 skipped: it has 2 field' users set "$work/fields.CSV"
# The JSON failure lists each line with its number and reason, as standard error names them.
json_lines() { # the jq value of .error.lines, arguments...
  local want=$1
  shift
  cli module --quiet --json "$@" > "$work/json" 2> /dev/null
  jq -e --argjson want "$want" '.error.exitCode == 4 and .error.lines == $want' "$work/json" > /dev/null ||
    { sed 's/^/    /' "$work/json"; return 1; }
}
check "a bad CSV as JSON: each line's number and reason, a record by its first line" json_lines \
  '[{"line": 2, "reason": "the name holds CR"}, {"line": 4, "reason": "the gate is none of A, B, A+B"}]' \
  users set "$work/gate.CSV"
check "a bad CSV as JSON, several lines: each, in order" json_lines \
  '[{"line": 2, "reason": "the gate is none of A, B, A+B"}, {"line": 4, "reason": "the gate is none of A, B, A+B"}]' \
  users set "$work/gate2.CSV"
bad_input "a CSV name cut at its comma" module 4 'line 4 skipped: it has 8 fields and the text after the seventh' \
  users set "$work/cut.CSV"
bad_input "a CSV quote never closed" module 4 'line 4 skipped: a quoted field is not closed' \
  users set "$work/quote.CSV"
printf '\xef\xbb\xbfh;p;n\r\n1;0620;Anna\r\n2;0630;Gy\xf5z\xf5\r\n' > "$work/bom.CSV"
bad_input "invalid UTF-8 after a byte order mark" module 4 'Line 3 is not valid UTF-8' users set "$work/bom.CSV"

# Tovik data files: exactly 768 bytes of named items whose values lie in the ranges the import reads.
tovik_item() { # name, elements, element size; the data follow on stdout
  printf '%-15s\x00\x'"$(printf %02x "$2")"'\x00\x'"$(printf %02x "$3")" "$1"
}
tovik_file() { # the OPEN_MODE bytes
  { head -c 64 /dev/zero; tovik_item OPEN_MODE 1 5; printf "$1"; tovik_item OPEN_TIME 1 2; printf '\x06\x16'
    head -c 768 /dev/zero; } | head -c 768
}
tovik_file '\x02\x05\x28\x03\x01' | head -c 700 > "$work/short.TVD"
{ tovik_file '\x02\x05\x28\x03\x01'; printf 'x'; } > "$work/long.TVD"
tovik_file '\x07\x05\x28\x03\x01' > "$work/mode.TVD"
bad_input "a Tovik data file of 700 bytes" module 4 'holds 768 bytes; this one has 700' settings set "$work/short.TVD"
bad_input "a Tovik data file of 769 bytes" module 4 'holds 768 bytes; this one has 769' settings set "$work/long.TVD"
bad_input "a Tovik data file with control mode 7" module 4 'no Tovik data file: .*control mode 7' \
  settings set "$work/mode.TVD"

summary
