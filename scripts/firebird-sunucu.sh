#!/usr/bin/env bash
# Starts the Firebird 3 server that the client-workstation tests use, on the
# loopback address (port 3050), unless it is already listening there, and
# makes sure that its SYSDBA password is the program's default administrator
# password (VANDREL_DB_PASSWORD, "masterkey" by default). Waits until the
# server accepts a login. Running it again while the server is up changes
# nothing.
#
# Meant for test and development machines: the server is the one Debian's
# firebird3.0-server installs (scripts/setup.sh), started without systemd,
# as the user firebird. Starting it and setting the password need root; a
# server that already runs with the right password needs nothing.
set -euo pipefail

sifre=${VANDREL_DB_PASSWORD:-masterkey}
port=3050
adres=127.0.0.1
fbguard=/usr/sbin/fbguard
guvenlik=/var/lib/firebird/3.0/system/security3.fdb
sifreDosyasi=/etc/firebird/3.0/SYSDBA.password
calisma=/run/firebird3.0
# The server keeps its lock files apart from those of embedded users (test
# programs run as root share /tmp/firebird, whose files the user firebird
# could not open).
kilitler=$calisma/lock
gunluk=/var/log/firebird/firebird3.0.log

hata() {
    echo "firebird-sunucu: $*" >&2
    exit 1
}

# Logs in to the services manager: the server listens and takes the password.
girisOlur() {
    fbsvcmgr "$adres/$port:service_mgr" user SYSDBA password "$1" info_server_version >/dev/null 2>&1
}

dinliyor() {
    (exec 3<>"/dev/tcp/$adres/$port") 2>/dev/null
}

command -v fbsvcmgr >/dev/null || hata "fbsvcmgr is missing: run scripts/setup.sh first."

if girisOlur "$sifre"; then
    echo "Firebird server on $adres:$port is ready."
    exit 0
fi

[ "$(id -u)" = 0 ] || hata "the Firebird server on $adres:$port is not running or does not take the SYSDBA password; run this script as root."
[ -x "$fbguard" ] || hata "$fbguard is missing: run scripts/setup.sh first (package firebird3.0-server)."
[ -f "$guvenlik" ] || hata "$guvenlik is missing: reinstall firebird3.0-server."

# One run at a time: two test runs may start together.
mkdir -p "$calisma"
exec 9>"$calisma/.vandrel-test.lock"
flock -w 120 9 || hata "another run of this script did not finish."
if girisOlur "$sifre"; then
    echo "Firebird server on $adres:$port is ready."
    exit 0
fi

sifreyiKaydet() {
    # Debian keeps the SYSDBA password beside the server's settings for its
    # maintenance scripts; it follows the security database.
    [ -f "$sifreDosyasi" ] || return 0
    local tmp
    tmp=$(mktemp "$sifreDosyasi.XXXXXX")
    chmod 0600 "$tmp"
    if grep -q '^ *ISC_PASSWORD=' "$sifreDosyasi"; then
        awk -v p="$sifre" '/^ *ISC_PASSWORD=/ { print "ISC_PASSWORD=\"" p "\""; next } { print }' \
            "$sifreDosyasi" >"$tmp"
    else
        cat "$sifreDosyasi" >"$tmp"
        printf 'ISC_PASSWORD="%s"\n' "$sifre" >>"$tmp"
    fi
    mv -f "$tmp" "$sifreDosyasi"
}

if dinliyor; then
    # A server runs with another password: the one Debian recorded at its
    # installation lets us change it.
    eski=
    if [ -r "$sifreDosyasi" ]; then
        eski=$(sed -n 's/^ *ISC_PASSWORD=//p' "$sifreDosyasi" | tail -n 1 | tr -d '"')
    fi
    if [ -n "$eski" ] && girisOlur "$eski"; then
        fbsvcmgr "$adres/$port:service_mgr" user SYSDBA password "$eski" \
            action_modify_user sec_username SYSDBA sec_password "$sifre" >/dev/null
        sifreyiKaydet
    else
        hata "a server listens on $adres:$port but refuses SYSDBA with the test password; stop it or set its SYSDBA password to the value of VANDREL_DB_PASSWORD (default masterkey)."
    fi
else
    mkdir -p "$kilitler"
    chown firebird:firebird "$calisma" "$kilitler"
    chmod 0770 "$calisma" "$kilitler"
    # The server is down: the security database is opened directly, as
    # the user firebird so that every file it touches stays the server's.
    sql="CREATE OR ALTER USER SYSDBA PASSWORD '${sifre//\'/\'\'}';"
    if ! printf '%s\n' "$sql" |
        runuser -u firebird -- env FIREBIRD_LOCK="$kilitler" isql-fb -q -user SYSDBA "$guvenlik" >/dev/null; then
        hata "could not set the SYSDBA password in $guvenlik."
    fi
    sifreyiKaydet
    rm -f "$calisma/firebird.pid"
    FIREBIRD_LOCK="$kilitler" start-stop-daemon --start --quiet --chuid firebird \
        --exec "$fbguard" -- -daemon -forever -pidfile "$calisma/firebird.pid" </dev/null >/dev/null 2>&1 ||
        hata "fbguard did not start."
fi

for _ in $(seq 1 300); do
    if girisOlur "$sifre"; then
        echo "Firebird server on $adres:$port is ready."
        exit 0
    fi
    sleep 0.1
done
[ -r "$gunluk" ] && tail -n 20 "$gunluk" >&2
hata "the Firebird server did not accept SYSDBA on $adres:$port within 30 s."
