# Sourced: starts a private PostgreSQL server for this shell and exports MORVEX_TEST_PG;
# the server is stopped and removed when the shell exits.
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgdir=$(mktemp -d /tmp/morvex-pg.XXXXXX)
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root.
  chown postgres: "$pgdir"
  as_pg=(runuser -u postgres --)
fi
port=$((20000 + RANDOM % 20000))
stop_pg() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_pg EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w \
  -o "-k $pgdir -p $port -c listen_addresses='' -c fsync=off -c max_connections=200" start >/dev/null
export MORVEX_TEST_PG="Driver=QPSQL;Host=$pgdir;Port=$port;Database=postgres;User=postgres"
echo "PostgreSQL test server on $pgdir:$port"
