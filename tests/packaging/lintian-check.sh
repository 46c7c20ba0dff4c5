#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
# lintian-check.sh BUILD_DIR VERSION: builds the .deb from BUILD_DIR into a private folder and
# has Debian's own checker look at it; any error or warning fails. Nothing is installed.
# Parsed whole before it runs: editing the file never changes a run in progress.
{
set -uo pipefail
build=$1 version=$2
command -v lintian >/dev/null || { echo "FAIL: lintian is missing (apt-get install lintian)" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1 \
    || { cat "$tmp/cpack.log" >&2; echo "FAIL: cpack failed" >&2; exit 1; }
deb=$tmp/out/quorvash_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "FAIL: cpack made no $(basename "$deb")" >&2; exit 1; }

# Informational notes and overrides are shown too; only errors and warnings fail the test.
lintian --fail-on error,warning --display-info "$deb" 2>&1 | grep -v '^running with root privileges'
status=${PIPESTATUS[0]}
[ "$status" = 0 ] || { echo "FAIL: lintian found errors or warnings in $(basename "$deb")" >&2; exit 1; }
echo "lintian: no errors or warnings in $(basename "$deb")"
exit 0
}
