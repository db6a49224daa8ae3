#!/bin/sh
# libcdio's real Linux driver with no drive: a block node with the sr
# major, made here, and the fake drive preloaded to answer its ioctls.
# Needs root for mknod; skipped (77) without it.
# Usage: fake_drive_e2e.sh PROGRAM SHIM
PROGRAM=${1:?} SHIM=${2:?}
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: mknod needs root"
    exit 77
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/talv-cdio.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
if ! mknod "$WORK/sr0" b 11 0 2>"$WORK/mknod.err"; then
    echo "SKIP: cannot make a device node: $(cat "$WORK/mknod.err")"
    exit 77
fi
# Tracks at LSN 0, 900 (pre-emphasis) and 1500 (data); lead-out 2250; a
# scratch over LSN 600 to 604.
export TALV_FAKE_CD_NODE="$WORK/sr0" TALV_FAKE_CD_TRACKS="0:0,900:1,1500:4" TALV_FAKE_CD_LEADOUT=2250
export TALV_FAKE_CD_BAD=600-604
export TALV_FAKE_CD_LOG="$WORK/calls"
# Absent until the program makes it to hold a read.
export TALV_FAKE_CD_HANG="$WORK/hang"
# The disc's CD-Text: the libcdio corpus's pack file, read where it lies.
CORPUS=${TALV_LIBCDIO_CORPUS:-$(dirname "$0")/../../../shared/corpus/libcdio}
[ -f "$CORPUS/data/cdtext.cdt" ] && export TALV_FAKE_CD_TEXT="$CORPUS/data/cdtext.cdt"
# A sanitizer runtime wants to come first; the shim is not instrumented.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
LD_PRELOAD="$SHIM" "$PROGRAM" "$WORK/sr0" "$WORK/calls"
