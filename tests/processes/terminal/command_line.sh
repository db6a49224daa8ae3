# talv's command line: help, version, and every error exits 2 with its
# message and a pointer to --help on stderr before the terminal is touched
# (so no terminal is needed).
TALV=${1:?usage: sh command_line.sh path/to/talv}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talv-cli.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
failures=0

# check STATUS STREAM PATTERN ARGS...: exit status, and a line of stdout or
# stderr matching PATTERN.
check() {
    want=$1 stream=$2 pattern=$3
    shift 3
    # Generous: only a talv that hangs (on a named pipe, say) runs out.
    timeout 60 "$TALV" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null
    got=$?
    if [ "$got" != "$want" ] || ! grep -Eq -- "$pattern" "$WORK/$stream"; then
        echo "FAIL: talv $* -> status $got (want $want), $stream lacks '$pattern'"
        sed 's/^/    /' "$WORK/out" "$WORK/err"
        failures=$((failures + 1))
    fi
}

printf '{ "drives": [ { "door": "ajar" } ] }\n' >"$WORK/bad.json"
printf '{ "redirector": \n' >"$WORK/broken.json"

check 0 out '^Usage: talv ' --help
check 0 out '^talv [0-9]+\.[0-9]+' --version
# The help names what the options do not: the variable, the keys' help page
# and the manual.
check 0 out 'TALV=' --help
check 0 out 'H shows the help page' --help
check 0 out 'man talv' --help
check 2 err "^Try 'talv --help' for more information\.\$" --bogus

# A command-line error is two lines, the error and the pointer to --help
# (the GNU convention): the usage would scroll the error away.
for args in "--bogus" "--demo --speed fast" "--sim" "--demo --colour pink" "--speed 4"; do
    # shellcheck disable=SC2086
    "$TALV" $args >"$WORK/out" 2>"$WORK/err" </dev/null
    got=$?
    if [ "$got" != 2 ] || [ "$(wc -l <"$WORK/err")" != 2 ] || ! grep -q '^talv: ' "$WORK/err" ||
        [ "$(tail -n 1 "$WORK/err")" != "Try 'talv --help' for more information." ] || [ -s "$WORK/out" ]; then
        echo "FAIL: talv $args -> status $got (want 2), want the error and the Try line alone:"
        sed 's/^/    /' "$WORK/out" "$WORK/err"
        failures=$((failures + 1))
    fi
done
check 2 err 'unknown option --bogus' --demo --bogus
check 2 err 'needs a value' --sim
# With no drive in the machine the user is told what else to play; a
# drive named that is not there is named back.
if ! ls /dev/sr[0-9]* >/dev/null 2>&1; then
    check 1 err 'no CD drive found; try the demo with --demo, or play a disc image' 
fi
check 1 err '^talv: /dev/sr99: no such drive$' /dev/sr99
check 2 err '^talv: --analog works only with CD drives$' --analog --demo
check 2 err 'cannot be used together' --demo --sim "$HERE/fixtures/no-redirector.json"
check 2 err 'works only with --demo or --sim' --speed 4
check 2 err 'positive number' --demo --speed 0
check 2 err 'positive number' --demo --speed -3
check 2 err 'positive number' --demo --speed fast
check 2 err 'positive number' --demo --speed=
check 2 err 'given twice' --demo --speed 2 --speed 3
# Far outside the range the player no longer answers Q and Esc, or takes
# minutes to start.
check 2 err 'from 0.25 to 100, not "100000"' --demo --speed 100000
check 2 err 'from 0.25 to 100, not "100.5"' --demo --speed 100.5
check 2 err 'from 0.25 to 100, not "0.001"' --demo --speed 0.001
check 2 err 'from 0.25 to 100, not "1e9"' --sim "$HERE/fixtures/no-redirector.json" --speed=1e9
check 1 err 'must be a terminal' --demo --speed 100
check 1 err 'must be a terminal' --demo --speed 0.25
check 2 err 'unknown colour mode' --demo --colour pink
check 2 err 'takes no value' --demo=yes
check 2 err 'takes no value' --demo --no-mpris=yes
check 2 err 'given twice' --demo --no-mpris --no-mpris
check 1 err 'must be a terminal' --demo --no-mpris
# A bad simulation file is reported before the screen starts: without a
# terminal the program would otherwise fail with status 1.
check 2 err 'nowhere.json' --sim "$WORK/nowhere.json"
check 2 err 'door' --sim "$WORK/bad.json"
check 2 err 'broken.json' --sim "$WORK/broken.json"
check 2 err "$WORK/no/such/dir" --demo --trace "$WORK/no/such/dir/trace.txt"
# A trace that opens but takes nothing is refused at its first line.
check 2 err '^talv: /dev/full: cannot write the trace file: No space left on device$' --demo --trace /dev/full
check 2 err 'Is a directory' --demo --trace "$WORK"
# A named pipe that nothing reads would block the start until a reader came.
mkfifo "$WORK/unread"
check 2 err "^talv: $WORK/unread: cannot open the trace file: a named pipe that nothing reads; start its reader first$" --demo --trace "$WORK/unread"
# Simulation files that are no description, refused with the reason.
printf '{"drives": [{"spinUp": 1e999}]}\n' >"$WORK/overflow.json"
printf '//\000 /*\n[t }*/ 20' >"$WORK/nul.json"
check 2 err 'overflow.json:1:24: not valid JSON: number overflow' --sim "$WORK/overflow.json"
check 2 err 'nul.json:1:3: not valid JSON: a NUL byte' --sim "$WORK/nul.json"
check 2 err '^talv: /dev/zero: cannot open the simulation file: Is a character device, not a regular file$' --sim /dev/zero
check 2 err "^talv: $WORK: cannot open the simulation file: Is a directory" --sim "$WORK"
# Disc images: errors in a sheet name the file and the line; a sheet that
# is not there, the file.
head -c $((2352 * 300)) /dev/zero >"$WORK/disc.bin"
printf 'FILE disc.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/good.cue"
printf 'FILE disc.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:61:00\n' >"$WORK/bad.cue"
printf 'FILE gone.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/nofile.cue"
check 2 err "^talv: $WORK/bad.cue:3: bad time \"00:61:00\"" "$WORK/bad.cue"
check 2 err "^talv: $WORK/bad.cue:3: " "$WORK/good.cue" "$WORK/bad.cue"
check 2 err "^talv: $WORK/nofile.cue:1: .*gone.bin" "$WORK/nofile.cue"
check 2 err "^talv: $WORK/missing.cue: cannot open the file: No such file or directory$" "$WORK/missing.cue"
# A named pipe would block the open until a writer came: refused unopened.
mkfifo "$WORK/pipe.cue" "$WORK/pipe.json" "$WORK/pipe.bin"
check 2 err "^talv: $WORK/pipe.cue: cannot open the file: Is a named pipe \\(FIFO\\), not a regular file$" "$WORK/pipe.cue"
check 2 err "^talv: $WORK/pipe.json: cannot open the simulation file: Is a named pipe \\(FIFO\\)" --sim "$WORK/pipe.json"
printf 'FILE pipe.bin BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/piped.cue"
check 2 err "^talv: $WORK/piped.cue:1: FILE \"pipe.bin\" is a named pipe \\(FIFO\\), not a regular file$" "$WORK/piped.cue"
# Names are told as the terminal can show them: Latin-1 under a UTF-8
# locale, and a name that would send the terminal a command.
odd=$(printf '%s/caf\351 \033[2J.cue' "$WORK")
printf 'FILE "caf\351.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$odd"
LC_ALL=C.UTF-8
export LC_ALL
check 2 err "^talv: $WORK/caf.xE9 .x1B.2J.cue:1: FILE \"caf.xE9.bin\" not found beside the sheet$" "$odd"
grep -q "$(printf '\033')" "$WORK/err" && { echo "FAIL: a control character reached stderr"; failures=$((failures + 1)); }
# An option the user typed is echoed the same way.
check 2 err '^talv: unknown option --x.x1B.2J' "$(printf -- '--x\033[2J')"
grep -q "$(printf '\033')" "$WORK/err" && { echo "FAIL: an option's control character reached stderr"; failures=$((failures + 1)); }
unset LC_ALL
mkdir "$WORK/folder.cue"
check 2 err "^talv: $WORK/folder.cue: a folder with no disc image in it: no .cue sheet or .toc file$" "$WORK/folder.cue"
# A folder plays the sheets in it, in name order, a .cue before a .toc of
# the same name: the broken TOC beside b.cue is never read, the one after
# it is. (A device that does not open ends each run once all loaded.)
mkdir "$WORK/album"
cp "$WORK/disc.bin" "$WORK/album/disc.bin"
cp "$WORK/good.cue" "$WORK/album/b.cue"
printf 'CD_DA\nTRACK AUDIO\nFILE "nowhere.bin" 0\n' >"$WORK/album/b.toc"
check 1 err 'no usable sound device' --audio-device talv-no-such-device "$WORK/album"
printf 'CD_DA\nTRACK AUDIO\nFILE "nowhere.bin" 0\n' >"$WORK/album/c.toc"
check 2 err "^talv: $WORK/album/c.toc:3: " --audio-device talv-no-such-device "$WORK/album"
# A rip converted to another format keeps its sheet: the file is found
# under its new extension, and the user is told before anything starts.
le() { v=$1 n=$2; while [ "$n" -gt 0 ]; do printf "\\$(printf %03o $((v % 256)))"; v=$((v / 256)); n=$((n - 1)); done; }
bytes=$((2352 * 150))
{ printf RIFF; le $((36 + bytes)) 4; printf 'WAVEfmt '; le 16 4; le 1 2; le 2 2; le 44100 4; le 176400 4; le 4 2; le 16 2
  printf data; le $bytes 4; head -c $bytes /dev/zero; } >"$WORK/album/rip.WAV"
printf 'FILE "rip.flac" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n' >"$WORK/rip.cue"
cp "$WORK/rip.cue" "$WORK/album/rip.cue"
check 1 err "^talv: $WORK/album/rip.cue: FILE \"rip.flac\" not found; playing rip.WAV in its place$" --audio-device talv-no-such-device "$WORK/album/rip.cue"
check 2 err 'disc images and --demo cannot be used together' --demo "$WORK/good.cue"
check 2 err 'works only with --demo or --sim' --speed 2 "$WORK/good.cue"
check 2 err 'cannot be used together' --no-sound --audio-device default "$WORK/good.cue"
check 2 err 'needs a value' "$WORK/good.cue" --audio-device
# A sound device that does not open is named, with the way round it.
check 1 err '^talv: no usable sound device "talv-no-such-device": ' --audio-device talv-no-such-device "$WORK/good.cue"
check 1 err 'play without sound with --no-sound$' --audio-device talv-no-such-device "$WORK/good.cue"
# The demo's music plays at speed 1 only: a device named for another is refused.
check 2 err 'cannot be used together: the music plays at speed 1 only' --demo --speed 2 --audio-device default
# Silent play needs no sound device: the only thing missing is the terminal.
check 1 err 'must be a terminal' --no-sound "$WORK/good.cue"
check 1 err 'must be a terminal' --no-sound "$WORK/good.cue" "$WORK/good.cue"
# The demo without a sound device stays silent and says nothing about it.
check 1 err '^talv: input and output must be a terminal$' --demo --audio-device talv-no-such-device
# Everything right, but no terminal to run in.
check 1 err 'must be a terminal' --demo --speed 2.5

[ "$failures" = 0 ] || exit 1
echo "PASS"
