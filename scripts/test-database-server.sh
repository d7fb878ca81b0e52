#!/usr/bin/env bash
# Starts or stops the PostgreSQL server the database tests run against: a data folder of its
# own and a Unix socket in the same temporary folder, no TCP port. Run as root, the server runs
# as the unprivileged user nobody (PostgreSQL refuses to run as root).
#   test-database-server.sh start FOLDER   # initdb, then pg_ctl start; the socket is FOLDER
#   test-database-server.sh stop FOLDER    # pg_ctl stop, then FOLDER is removed
#   test-database-server.sh halt FOLDER    # the server stops at once, its data kept
#   test-database-server.sh resume FOLDER  # and starts again
# The role quorvel logs in without a password; the role quorvel_login always needs one (the
# tests of a missing password).
set -euo pipefail

action=${1:?start or stop}
folder=${2:?the server folder}

bin=
for candidate in /usr/lib/postgresql/*/bin; do
  [ -x "$candidate/pg_ctl" ] && bin=$candidate
done
if [ -z "$bin" ] && command -v pg_ctl >/dev/null 2>&1; then bin=$(dirname "$(command -v pg_ctl)"); fi
if [ -z "$bin" ]; then
  echo "test-database-server: no PostgreSQL server is installed (scripts/setup-deps.sh installs it)" >&2
  exit 1
fi

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

halt() {
  if [ -f "$folder/data/postmaster.pid" ]; then
    as_server "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
}

stop() {
  halt
  rm -rf "$folder"
}

resume() {
  as_server "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-k $folder -c listen_addresses= -c fsync=off -c max_connections=200" start >/dev/null
}

case $action in
  start)
    stop
    mkdir -p "$folder"
    chmod 700 "$folder"
    [ "$(id -u)" -eq 0 ] && chown nobody "$folder"
    as_server "$bin/initdb" -D "$folder/data" -U quorvel -A trust -E UTF8 --locale=C >"$folder/initdb.log"
    # Before the trust line: the first matching line decides.
    sed -i '0,/^local/s//local all quorvel_login scram-sha-256\nlocal/' "$folder/data/pg_hba.conf"
    resume
    as_server "$bin/psql" -h "$folder" -U quorvel -d postgres -q \
      -c "CREATE ROLE quorvel_login LOGIN PASSWORD 'only-in-pgpass'" >/dev/null
    ;;
  stop)
    stop
    ;;
  halt)
    halt
    ;;
  resume)
    resume
    ;;
  *)
    echo "test-database-server: start or stop, not $action" >&2
    exit 2
    ;;
esac
