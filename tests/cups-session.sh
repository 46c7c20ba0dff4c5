#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
#
# A private CUPS spooler for the print tests, for a root shell without systemd (a fresh
# container is enough): its own configuration, spool, logs and socket under DIR, so it never
# touches a system spooler that may be running. The PDF queue writes its files to DIR/pdf.
#
#   cups-session.sh start DIR               daemon with a PDF queue "PDF" as default printer
#                                           (and "PDFMargins", the same with unprintable borders)
#   cups-session.sh start DIR --no-printer  daemon without any printer
#   cups-session.sh stop DIR                stops the daemon started for DIR
#
# Clients reach it with CUPS_SERVER=DIR/cups.sock.
set -euo pipefail

usage() {
    echo "usage: $0 start DIR [--no-printer] | stop DIR" >&2
    exit 2
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
mode=${3:-}

# cups-pdf reads its settings only from /etc/cups: one file per session, named after the
# instance in the queue's device URI, points its output into DIR.
instance_of() {
    echo "quorvash-$(printf '%s' "$1" | md5sum | cut -c1-12)"
}

stop() {
    local pidfile=$dir/state/cupsd.pid pid state
    if [ -f "$pidfile" ]; then
        pid=$(cat "$pidfile")
        if kill "$pid" 2>/dev/null; then
            for _ in $(seq 100); do
                # Gone, or a zombie waiting for a parent that is not us.
                state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || echo gone)
                if [ "$state" = gone ] || [ "$state" = Z ]; then
                    break
                fi
                sleep 0.05
            done
        fi
        rm -f "$pidfile"
    fi
    rm -f "/etc/cups/cups-pdf-$(instance_of "$dir").conf"
}

start() {
    if [ "$(id -u)" != 0 ]; then
        echo "cups-session: the private spooler needs root" >&2
        exit 1
    fi
    for tool in /usr/sbin/cupsd lpadmin lpstat /usr/lib/cups/backend/cups-pdf; do
        command -v "$tool" >/dev/null || { echo "cups-session: $tool is missing" >&2; exit 1; }
    done
    stop
    rm -rf "$dir"
    mkdir -p "$dir"/{conf,spool,cache,state,log,pdf,pdf-spool} "$dir/tmp"
    dir=$(cd "$dir" && pwd)
    # Filters run as the lp user: every folder above DIR must let others pass, or jobs fail.
    local up_dir=$dir
    while [ "$up_dir" != / ]; do
        up_dir=$(dirname "$up_dir")
        if [ "$(( $(stat -c %#a "$up_dir") & 01 ))" = 0 ]; then
            echo "cups-session: $up_dir is closed to other users; print filters could not reach $dir" >&2
            exit 1
        fi
    done
    # Filters run as the unprivileged lp user and need a writable temporary folder.
    chmod 1777 "$dir/tmp"
    chmod 755 "$dir"

    cat >"$dir/conf/cups-files.conf" <<EOF
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
FileDevice No
Sandboxing Relaxed
EOF
    cat >"$dir/conf/cupsd.conf" <<EOF
LogLevel warn
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    export CUPS_SERVER=$dir/cups.sock
    # cupsd forks and leaves its pid in StateDir.
    if ! /usr/sbin/cupsd -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf"; then
        echo "cups-session: cupsd failed to start" >&2
        cat "$dir/log/error_log" >&2 2>/dev/null || true
        exit 1
    fi
    # lpstat -r exits 0 whether or not the scheduler answers: read what it prints.
    local up=
    for _ in $(seq 200); do
        if lpstat -r 2>/dev/null | grep -q "is running"; then
            up=1
            break
        fi
        sleep 0.05
    done
    if [ -z "$up" ]; then
        echo "cups-session: cupsd did not come up" >&2
        cat "$dir/log/error_log" >&2 2>/dev/null || true
        exit 1
    fi
    if [ "$mode" = --no-printer ]; then
        echo "cups-session: spooler at $CUPS_SERVER, no printer"
        return
    fi
    [ -z "$mode" ] || usage

    local instance
    instance=$(instance_of "$dir")
    cat >"/etc/cups/cups-pdf-$instance.conf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/pdf-spool
Grp root
EOF
    # Without the cairo renderer the PDF's text cannot be read back by pdftotext.
    lpadmin -p PDF -E -v "cups-pdf:/$instance" -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd \
        -o pdftops-renderer-default=pdftocairo 2>/dev/null
    lpadmin -d PDF
    # A second queue into the same folder whose A4 paper has a border it cannot print on
    # (18 points left and right, 36 top and bottom), for tests of the printable area.
    sed 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "18 36 577 806"|' \
        /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >"$dir/conf/margins.ppd"
    lpadmin -p PDFMargins -E -v "cups-pdf:/$instance" -P "$dir/conf/margins.ppd" \
        -o pdftops-renderer-default=pdftocairo 2>/dev/null
    if ! lpstat -d | grep -q ": PDF$"; then
        echo "cups-session: PDF did not become the default printer" >&2
        exit 1
    fi
    echo "cups-session: spooler at $CUPS_SERVER, default printer PDF writing to $dir/pdf"
}

case $command in
start) start ;;
stop)
    [ $# -eq 2 ] || usage
    stop
    ;;
*) usage ;;
esac
