#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copyright (c) 2026 The Quorvash developers
#
# A private CUPS spooler for the print tests, for root or a normal user, without systemd (a
# fresh container is enough): its own configuration, spool, logs and socket under DIR, so it never
# touches a system spooler that may be running, nor anything outside DIR. Its queues run the
# chain a real printer gets: pdftopdf (where the paper is chosen and pages are scaled), pdftops
# and the cups-pdf driver, which renders the PostScript back into a PDF with Ghostscript.
# cups-pdf reads its settings from /etc/cups; the daemon runs in a mount namespace of its own
# where a private folder stands in for /etc/cups, so the machine's files stay as they are.
#
# As a normal user the daemon runs in a user namespace of its own as well (uid 0 inside, the
# user outside), the only kind an unprivileged user can make, with one uid in its map. Inside
# it nothing can switch to another user (setuid fails with EINVAL) and the real root's files
# show as owned by nobody; cupsd will not take root as its User, and its helper cups-exec
# switches each filter to that User. So cupsd and cups-exec run under fakeroot: the switch is
# played (and root's files read as root's), while every filter and the driver run for real, as
# the user. Job files go to the job's user, so in the namespace that user's name is its root
# (a private /etc/passwd). The cups-pdf backend is installed readable by root only; its copy
# from the installed package's .deb (checked against dpkg's checksum) stands in for it. Where
# no namespace can be made (a container without the right, a chroot whose / is no mount
# point) start exits 77 and says why: CTest shows the print tests as skipped.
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
#   cups-session.sh probe                   exits 77 with the reason where start could not
#                                           make its namespaces, else 0
#   cups-session.sh gate DIR... -- COMMAND  runs COMMAND, or exits 77 with the reason where
#                                           the start for a DIR was skipped
#
# Clients reach it with CUPS_SERVER=DIR/cups.sock. DIR/log/page_log gets a line
# "QUEUE JOB [TITLE] media" for every job done.
set -euo pipefail
# lpadmin and cupsreject live in /usr/sbin, which a normal user's PATH lacks.
PATH=$PATH:/usr/sbin:/sbin

usage() {
    echo "usage: $0 start DIR [--no-printer | --limit BYTES] | stop DIR | probe | gate DIR... -- COMMAND" >&2
    exit 2
}

[ $# -ge 1 ] || usage
command=$1
[ "$command" = probe ] || [ $# -ge 2 ] || usage
dir=${2:-}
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
    # fakeroot's daemon, as a normal user: it outlives its clients.
    if [ -f "$dir/state/faked.pid" ]; then
        kill "$(cat "$dir/state/faked.pid")" 2>/dev/null || true
        rm -f "$dir/state/faked.pid"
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
    # from the caller, which must not wait for it. The shell execs the daemon, so the pid is
    # cupsd's.
    if [ "$(id -u)" = 0 ]; then
        unshare -m --propagation private sh -c \
            'mount --bind "$1" /etc/cups && exec /usr/sbin/cupsd -f -c "$2" -s "$3"' \
            sh "$dir/etc-cups" "$dir/conf/cupsd.conf" "$dir/conf/cups-files.conf" \
            </dev/null >"$dir/log/cupsd.out" 2>&1 &
    else
        unshare -r -m --propagation private sh -c '
            mount --bind "$1" /etc/cups && mount --bind "$6" /etc/passwd &&
            key_pid=$(faked-sysv) &&
            echo "${key_pid#*:}" >"$4/faked.pid" && echo "${key_pid%%:*}" >"$4/faked.key" &&
            FAKEROOTKEY=${key_pid%%:*} LD_LIBRARY_PATH=$5 LD_PRELOAD=libfakeroot-sysv.so &&
            export FAKEROOTKEY LD_LIBRARY_PATH LD_PRELOAD &&
            exec /usr/sbin/cupsd -f -c "$2" -s "$3"' \
            sh "$dir/etc-cups" "$dir/conf/cupsd.conf" "$dir/conf/cups-files.conf" \
            "$dir/state" "$fakeroot_lib" "$dir/conf/passwd" \
            </dev/null >"$dir/log/cupsd.out" 2>&1 &
    fi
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

# Exits 77 with the reason where the namespaces start needs cannot be made; a bind mount of
# /etc/cups onto itself inside them is the test.
probe() {
    local ns=(unshare -m --propagation private) out
    [ "$(id -u)" = 0 ] || ns=(unshare -r -m --propagation private)
    if ! out=$("${ns[@]}" mount --bind /etc/cups /etc/cups 2>&1); then
        skip "this machine gives no private mount namespace for the spooler" \
            "(${ns[*]}: ${out:-failed})"
    fi
}

# Ends with 77 and the reason, which DIR/skipped keeps for the tests gated on DIR.
skip() {
    echo "cups-session: skipped: $*" >&2
    if [ -n "$dir" ] && [ -d "$dir" ]; then
        echo "$*" >"$dir/skipped"
    fi
    exit 77
}

# Runs COMMAND unless the spooler of a DIR was skipped: CTest runs the tests that require a
# fixture whose set-up was skipped, which would then fail for want of a spooler.
gate() {
    local gated
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        gated=$1
        shift
        if [ -f "$gated/skipped" ]; then
            echo "skipped: no private spooler: $(cat "$gated/skipped")" >&2
            exit 77
        fi
    done
    [ $# -ge 2 ] || usage
    shift
    exec "$@"
}

# DIR/serverbin/backend/cups-pdf, for a normal user: the installed backend taken from the
# package it came from (dpkg's checksum must match), since the installed file only root can
# read. Mode 0700, so cupsd runs it as (its) root, as cups-pdf requires.
backend_copy() {
    local installed=/usr/lib/cups/backend/cups-pdf pkg=printer-driver-cups-pdf
    local target=$dir/serverbin/backend/cups-pdf version arch sum file cache deb='' candidate out
    if [ -r "$installed" ]; then
        cp "$installed" "$target"
    else
        version=$(dpkg-query -W -f='${Version}' "$pkg")
        arch=$(dpkg-query -W -f='${Architecture}' "$pkg")
        sum=$(awk '$2 == "usr/lib/cups/backend/cups-pdf" { print $1 }' \
            "/var/lib/dpkg/info/$pkg.md5sums")
        [ -n "$sum" ] || { echo "cups-session: dpkg records no checksum of $installed" >&2; exit 1; }
        file=${pkg}_${version#*:}_${arch}.deb
        cache=${TMPDIR:-/tmp}/quorvash-cups-pdf-$(id -u)
        mkdir -p -m 700 "$cache"
        [ -O "$cache" ] || { echo "cups-session: $cache belongs to another user" >&2; exit 1; }
        for candidate in "/var/cache/apt/archives/$file" "$cache/$file"; do
            [ -r "$candidate" ] && deb=$candidate && break
        done
        if [ -z "$deb" ]; then
            if ! out=$(cd "$cache" && apt-get download "$pkg=$version" 2>&1); then
                skip "$installed is readable by root only, and no copy of $pkg $version" \
                    "could be had: $(printf '%s' "$out" | tail -n 1)"
            fi
            deb=$cache/$file
        fi
        dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/lib/cups/backend/cups-pdf >"$target"
        if [ "$(md5sum <"$target" | cut -d' ' -f1)" != "$sum" ]; then
            echo "cups-session: the cups-pdf backend in $deb is not the installed one" >&2
            exit 1
        fi
    fi
    chmod 700 "$target"
}

# The programs' folder of a normal user's daemon: the system's filters and helpers, the
# backend's copy, and cups-exec (which switches each filter to its user and then runs it)
# under the daemon's fakeroot: cupsd hands no LD_ variable on to it.
private_serverbin() {
    local sb=$dir/serverbin sub entry
    mkdir -p "$sb/backend" "$sb/daemon"
    for sub in cgi-bin driver filter monitor notifier; do
        [ ! -e "/usr/lib/cups/$sub" ] || ln -s "/usr/lib/cups/$sub" "$sb/$sub"
    done
    for entry in /usr/lib/cups/daemon/*; do
        [ "${entry##*/}" = cups-exec ] || ln -s "$entry" "$sb/daemon/"
    done
    backend_copy
    # cups-pdf hands each job's files to the job's user: inside the namespace that user is
    # its root, the one uid there, which is the user outside.
    local user
    user=$(id -un)
    { echo "$user:x:0:0::$dir/tmp:/bin/sh"; grep -v "^$user:" /etc/passwd; } >"$dir/conf/passwd"
    cat >"$sb/daemon/cups-exec" <<WRAPPER
#!/bin/sh
FAKEROOTKEY=\$(cat "$dir/state/faked.key") LD_LIBRARY_PATH=$fakeroot_lib \\
    LD_PRELOAD=libfakeroot-sysv.so exec /usr/lib/cups/daemon/cups-exec "\$@"
WRAPPER
    chmod 755 "$sb/daemon/cups-exec"
}

start() {
    local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd tools=()
    [ "$(id -u)" = 0 ] || tools=(faked-sysv dpkg-deb)
    for tool in /usr/sbin/cupsd lpadmin lpstat cupsreject unshare mount "${tools[@]}" \
        /usr/lib/cups/backend/cups-pdf /usr/lib/cups/filter/pdftopdf "$ppd"; do
        [ -e "$tool" ] || command -v "$tool" >/dev/null ||
            { echo "cups-session: $tool is missing" >&2; exit 1; }
    done
    fakeroot_lib=
    if [ "$(id -u)" != 0 ]; then
        fakeroot_lib=$(dirname "$(echo /usr/lib/*/libfakeroot/libfakeroot-sysv.so)")
        [ -e "$fakeroot_lib/libfakeroot-sysv.so" ] ||
            { echo "cups-session: libfakeroot-sysv.so is missing" >&2; exit 1; }
    fi
    stop
    rm -rf "$dir"
    mkdir -p "$dir"/{conf,spool,cache,state,log,out,tmp,etc-cups,cups-pdf/spool}
    dir=$(cd "$dir" && pwd)
    probe
    [ "$(id -u)" = 0 ] || private_serverbin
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
    [ "$(id -u)" = 0 ] || echo "ServerBin $dir/serverbin" >>"$dir/conf/cups-files.conf"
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
probe) probe ;;
gate)
    shift
    gate "$@"
    ;;
stop)
    [ $# -eq 2 ] || usage
    stop
    ;;
*) usage ;;
esac
