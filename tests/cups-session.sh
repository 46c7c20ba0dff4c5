#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
#
# A private CUPS spooler for the print tests, for a root shell without systemd (a fresh
# container is enough): its own configuration, spool, logs and socket under DIR, so it never
# touches a system spooler that may be running, nor anything outside DIR. Its queues run the
# chain a real printer gets: pdftopdf (where the paper is chosen and pages are scaled), pdftops
# and the cups-pdf driver, which renders the PostScript back into a PDF with Ghostscript.
# cups-pdf reads its settings from /etc/cups; the daemon runs in a mount namespace of its own
# where a private folder stands in for /etc/cups, so the machine's files stay as they are.
#
#   cups-session.sh start DIR               daemon with cups-pdf queues, each writing its jobs
#                                           to DIR/out/QUEUE/:
#                                             PDF         A4, the driver's own default; the
#                                                         default printer
#                                             Letter      the same driver set to Letter
#                                             PDFMargins  A4 with a 36-point border it cannot
#                                                         print on
#                                             Rejecting   refuses jobs (cupsreject)
#                                             Raw         no driver and no paper of its own:
#                                                         the document goes to the device as
#                                                         it is (cups-pdf makes nothing of a
#                                                         PDF; read DIR/spool/dJOB-001)
#   cups-session.sh start DIR --no-printer  daemon without any printer
#   cups-session.sh start DIR --limit BYTES daemon whose one queue PDF takes no request body
#                                           (a document) larger than BYTES
#   cups-session.sh stop DIR                stops the daemon started for DIR
#
# Clients reach it with CUPS_SERVER=DIR/cups.sock. DIR/log/page_log gets a line
# "QUEUE JOB [TITLE] media" for every job done.
set -euo pipefail

usage() {
    echo "usage: $0 start DIR [--no-printer | --limit BYTES] | stop DIR" >&2
    exit 2
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
mode=${3:-}
limit=${4:-}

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
            # A daemon this script started (the restart with a limit) is reaped here, so the
            # next one never shares the socket with it.
            wait "$pid" 2>/dev/null || true
        fi
        rm -f "$pidfile"
    fi
}

# The settings of the cups-pdf instance QUEUE (device cups-pdf:/QUEUE): everything it writes
# stays below DIR.
cups_pdf_conf() {
    cat <<CONF
Out $dir/out/$1
AnonDirName $dir/out/$1
Spool $dir/cups-pdf/spool
GSTmp $dir/tmp
Log $dir/log
Grp root
LogType 1
CONF
}

# Starts the daemon for DIR and waits until it answers; a daemon that ends at once is started
# once more before giving up.
launch() {
    start_daemon || { stop; start_daemon; } || {
        echo "cups-session: cupsd did not come up" >&2
        cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
        stop
        exit 1
    }
}

start_daemon() {
    # In the foreground of its own mount namespace, where DIR/etc-cups is /etc/cups; detached
    # from the caller, which must not wait for it.
    unshare -m --propagation private sh -c \
        'mount --bind "$1" /etc/cups && exec /usr/sbin/cupsd -f -c "$2" -s "$3"' \
        sh "$dir/etc-cups" "$dir/conf/cupsd.conf" "$dir/conf/cups-files.conf" \
        </dev/null >"$dir/log/cupsd.out" 2>&1 &
    echo $! >"$dir/state/cupsd.pid"
    # lpstat -r exits 0 whether or not the scheduler answers: read what it prints.
    local up=
    for _ in $(seq 200); do
        if lpstat -r 2>/dev/null | grep -q "is running"; then
            up=1
            break
        fi
        if ! kill -0 "$(cat "$dir/state/cupsd.pid")" 2>/dev/null; then
            break
        fi
        sleep 0.05
    done
    [ -n "$up" ]
}

start() {
    if [ "$(id -u)" != 0 ]; then
        echo "cups-session: the private spooler needs root" >&2
        exit 1
    fi
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    for tool in /usr/sbin/cupsd lpadmin lpstat cupsreject unshare mount \
        /usr/lib/cups/backend/cups-pdf /usr/lib/cups/filter/pdftopdf "$ppd"; do
        [ -e "$tool" ] || command -v "$tool" >/dev/null ||
            { echo "cups-session: $tool is missing" >&2; exit 1; }
    done
    stop
    rm -rf "$dir"
    mkdir -p "$dir"/{conf,spool,cache,state,log,out,tmp,etc-cups,cups-pdf/spool}
    dir=$(cd "$dir" && pwd)
    # The queues' filters run as the lp user: every folder above DIR must let others pass.
    local up_dir=$dir
    while [ "$up_dir" != / ]; do
        up_dir=$(dirname "$up_dir")
        if [ "$(( $(stat -c %#a "$up_dir") & 01 ))" = 0 ]; then
            echo "cups-session: $up_dir is closed to other users; print filters could not reach $dir" >&2
            exit 1
        fi
    done
    # The scheduler's helpers run as the lp user and need a writable temporary folder.
    chmod 1777 "$dir/tmp"
    chmod 755 "$dir"

    cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
Sandboxing Relaxed
CONF
    if [ "$mode" = --limit ]; then
        [ -n "$limit" ] || usage
    fi
    cat >"$dir/conf/cupsd.conf" <<CONF
LogLevel info
# One line per finished job: queue, job number, job name in brackets and its paper.
PageLogFormat %p %j [%{job-name}] %{media}
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobHistory Yes
# Every job's document stays in DIR/spool as the spooler took it.
PreserveJobFiles Yes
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
CONF
    export CUPS_SERVER=$dir/cups.sock
    launch
    if [ "$mode" = --no-printer ]; then
        echo "cups-session: spooler at $CUPS_SERVER, no printer"
        return
    fi
    [ -z "$mode" ] || [ "$mode" = --limit ] || usage

    # The driver's own description, and a copy whose A4 paper has a border of 36 points all
    # round that the printer cannot draw on.
    sed 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "36 36 559 806"|' "$ppd" \
        >"$dir/conf/margins.ppd"
    grep -q '^\*ImageableArea A4/A4: "36 36 559 806"' "$dir/conf/margins.ppd" ||
        { echo "cups-session: $ppd has no A4 area to change" >&2; exit 1; }
    local queues=(PDF Letter PDFMargins Rejecting Raw)
    [ "$mode" != --limit ] || queues=(PDF)
    for queue in "${queues[@]}"; do
        mkdir -p "$dir/out/$queue"
        cups_pdf_conf "$queue" >"$dir/etc-cups/cups-pdf-$queue.conf"
        if [ "$queue" = Raw ]; then
            # CUPS warns that raw queues are deprecated.
            lpadmin -p Raw -E -v cups-pdf:/Raw -m raw 2>/dev/null
            continue
        fi
        local description=$ppd
        [ "$queue" != PDFMargins ] || description=$dir/conf/margins.ppd
        # Without pdftocairo the text of the PDF would come out as shapes pdftotext cannot read.
        lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$description" \
            -o pdftops-renderer-default=pdftocairo 2>/dev/null
    done
    lpadmin -d PDF
    if [ "$mode" != --limit ]; then
        lpadmin -p Letter -o PageSize=Letter
        cupsreject -r "Out of paper" Rejecting
    else
        # Set only now: the queue's printer description is a larger request itself.
        stop
        echo "LimitRequestBody $limit" >>"$dir/conf/cupsd.conf"
        launch
    fi
    if ! lpstat -d | grep -q ": PDF$"; then
        echo "cups-session: PDF did not become the default printer" >&2
        exit 1
    fi
    echo "cups-session: spooler at $CUPS_SERVER, default printer PDF writing to $dir/out/PDF/"
}

case $command in
start) start ;;
stop)
    [ $# -eq 2 ] || usage
    stop
    ;;
*) usage ;;
esac
