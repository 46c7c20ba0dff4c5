#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
#
# A private CUPS spooler for the print tests, for a root shell without systemd (a fresh
# container is enough): its own configuration, spool, logs and socket under DIR, so it never
# touches a system spooler that may be running, nor anything outside DIR.
#
#   cups-session.sh start DIR               daemon with queues that write each job's document,
#                                           unchanged, to DIR/out/QUEUE.pdf:
#                                             PDF         the default printer
#                                             PDFMargins  A4 with an unprintable border (18
#                                                         points left and right, 36 top and
#                                                         bottom)
#                                             Rejecting   refuses jobs (cupsreject)
#   cups-session.sh start DIR --no-printer  daemon without any printer
#   cups-session.sh stop DIR                stops the daemon started for DIR
#
# Clients reach it with CUPS_SERVER=DIR/cups.sock. A queue's file holds the last job only;
# DIR/log/page_log gets a line "QUEUE JOB [TITLE]" for every job done.
set -euo pipefail

usage() {
    echo "usage: $0 start DIR [--no-printer] | stop DIR" >&2
    exit 2
}

[ $# -ge 2 ] || usage
command=$1
dir=$2
mode=${3:-}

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
}

# A PPD for A4 paper whose printable area is $1 (left bottom right top, in points).
ppd() {
    cat <<PPD
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "QVTEST.PPD"
*Manufacturer: "Quorvash"
*Product: "(File)"
*ModelName: "Quorvash test file"
*ShortNickName: "Quorvash test file"
*NickName: "Quorvash test file"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 gziptoany"
*OpenUI *PageSize/Page Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Page Region: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "$1"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
PPD
}

start() {
    if [ "$(id -u)" != 0 ]; then
        echo "cups-session: the private spooler needs root" >&2
        exit 1
    fi
    for tool in /usr/sbin/cupsd lpadmin lpstat cupsreject /usr/lib/cups/filter/gziptoany; do
        command -v "$tool" >/dev/null || { echo "cups-session: $tool is missing" >&2; exit 1; }
    done
    stop
    rm -rf "$dir"
    mkdir -p "$dir"/{conf,spool,cache,state,log,out,tmp}
    dir=$(cd "$dir" && pwd)
    # The queues' filter runs as the lp user: every folder above DIR must let others pass.
    local up_dir=$dir
    while [ "$up_dir" != / ]; do
        up_dir=$(dirname "$up_dir")
        if [ "$(( $(stat -c %#a "$up_dir") & 01 ))" = 0 ]; then
            echo "cups-session: $up_dir is closed to other users; print filters could not reach $dir" >&2
            exit 1
        fi
    done
    # The scheduler's helpers run as the lp user and need a writable temporary folder.
    chmod 1777 "$dir/tmp" "$dir/out"
    chmod 755 "$dir"

    # FileDevice lets a queue's device be a file: the scheduler itself writes the job there.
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
FileDevice Yes
Sandboxing Relaxed
CONF
    cat >"$dir/conf/cupsd.conf" <<CONF
LogLevel warn
# One line per finished job: queue, job number and job name in brackets.
PageLogFormat %p %j [%{job-name}]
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
CONF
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

    # Printer descriptions for A4 paper, without and with a border it cannot print on, whose
    # one filter passes a PDF on unchanged. (A raw queue on a file: device writes nothing: the
    # scheduler runs no process at all for it.)
    ppd "0 0 595 842" >"$dir/conf/pdf.ppd"
    ppd "18 36 577 806" >"$dir/conf/margins.ppd"
    lpadmin -p PDF -E -v "file://$dir/out/PDF.pdf" -P "$dir/conf/pdf.ppd" 2>/dev/null
    lpadmin -d PDF
    lpadmin -p PDFMargins -E -v "file://$dir/out/PDFMargins.pdf" -P "$dir/conf/margins.ppd" 2>/dev/null
    lpadmin -p Rejecting -E -v "file://$dir/out/Rejecting.pdf" -P "$dir/conf/pdf.ppd" 2>/dev/null
    cupsreject -r "Out of paper" Rejecting
    if ! lpstat -d | grep -q ": PDF$"; then
        echo "cups-session: PDF did not become the default printer" >&2
        exit 1
    fi
    echo "cups-session: spooler at $CUPS_SERVER, default printer PDF writing to $dir/out/PDF.pdf"
}

case $command in
start) start ;;
stop)
    [ $# -eq 2 ] || usage
    stop
    ;;
*) usage ;;
esac
