#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs the command as root, or for a normal user inside a user and mount namespace of its own
# (where it is root and may mount a private tmpfs); exits 77 (skipped) where there is neither.
if [ "$(id -u)" = 0 ]; then
    exec "$@"
fi
if unshare -r -m true 2>/dev/null; then
    exec unshare -r -m "$@"
fi
echo "SKIP   : no private mount namespace here (unshare -r -m)"
exit 77
