#!/usr/bin/env bash
# The cluster functions of the run and test commands (scripts/pgcluster) and the loader of db/
# (scripts/dbload), on clusters of this test:
#   - a folder whose path needs quoting in the server's configuration;
#   - the superuser's socket: its owner's (and root's) alone, no other local user reaches it;
#   - a folder that somebody made beforehand is refused, not used, and the test cluster's
#     command neither stops nor removes a folder that is not its own;
#   - the local server is made whole or not at all, its passwords kept as SCRAM verifiers,
#     its users' sessions limited; a folder left by an unfinished make is made again, one that
#     holds anything else is refused and kept;
#   - the journal of a backup or restore that died is followed under its lock, and one that
#     names a folder outside the server's, or a backup's folder that is not an unfinished
#     archive's, or that another user wrote, is refused;
#   - db/ loads from a source tree whose path holds spaces.
#   tst_pgcluster.sh <source folder>
set -euo pipefail
src=${1:?source folder}
source "$src/scripts/pgcluster"

work=$(mktemp -d /tmp/tavn-pgcluster-XXXXXX)
chmod 755 "$work"
blocker_pid=""
cleanup() {
  if [ -n "$blocker_pid" ]; then kill "$blocker_pid" 2>/dev/null || true; fi
  for dir in "$work"/*/; do pg_stop_cluster "${dir%/}" immediate; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# ---- a folder with an apostrophe and a space
cluster="$work/it's a cluster"
pg_init_cluster "$cluster" "$(pg_free_port)" >/dev/null || fail "no cluster in $cluster"
pg_start_cluster "$cluster" || fail "the cluster in $cluster does not start"
[ "$(pg_psql "$cluster" -d postgres -Atc 'select 1')" = 1 ] \
  || fail "the superuser does not reach the cluster through its socket"

# ---- who reaches the superuser's socket
port=$(pg_port "$cluster")
mode=$(stat -c %a "$cluster/sock/.s.PGSQL.$port")
[ "$mode" = 700 ] || fail "the socket is open to others (mode $mode)"
if [ "$(id -u)" -eq 0 ]; then
  if runuser -u nobody -- psql -X -h "$cluster/sock" -p "$port" -U postgres -d postgres \
       -Atc 'select 1' >/dev/null 2>&1; then
    fail "another local user logs on as the superuser"
  fi
else
  echo "not root: no other local user to try the socket with"
fi

# ---- a folder made beforehand
taken="$work/taken"
mkdir "$taken"
touch "$taken/somebody's"
if pg_init_cluster "$taken" "$(pg_free_port)" >/dev/null 2>&1; then
  fail "a cluster was made in a folder that existed"
fi
[ -f "$taken/somebody's" ] && [ ! -e "$taken/data" ] || fail "the existing folder was used"

# ---- the test cluster's command leaves a folder alone that is not its own
victim="$work/victim"
mkdir "$victim"
touch "$victim/keep"
ln -s "$victim" "$work/link"
if "$src/scripts/testdb" stop "$work/link" 2>/dev/null; then
  fail "testdb stopped a link to another folder"
fi
[ -L "$work/link" ] && [ -f "$victim/keep" ] || fail "testdb removed a link or what it points to"
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$victim"
  if "$src/scripts/testdb" stop "$victim" 2>/dev/null; then
    fail "testdb stopped another user's folder"
  fi
  [ -f "$victim/keep" ] || fail "testdb removed another user's folder"
fi

# ---- the local server: a port in use stops it, and nothing of it stays
busy=$(pg_free_port)
python3 -c "
import socket, sys, time
s = socket.socket()
s.bind(('127.0.0.1', $busy))
s.listen()
open(sys.argv[1], 'w').close()
time.sleep(600)" "$work/listening" &
blocker_pid=$!
for _ in $(seq 100); do [ -f "$work/listening" ] && break; sleep 0.05; done
[ -f "$work/listening" ] || fail "the port $busy could not be taken for the test"
server="$work/server"
if TAVN_DEMO_ADMIN_PASSWORD=a TAVN_DEMO_TEACHER_PASSWORD=t \
     pg_make_local_server "$server" "$busy" >/dev/null 2>&1; then
  fail "the local server was made on a port in use"
fi
[ ! -e "$server" ] || fail "a half-made local server stays in $server"
kill "$blocker_pid"
blocker_pid=""

# ---- a server folder that holds what no make left (a database moved aside) is kept
kept="$work/kept"
mkdir -p "$kept/data.before-restore-1/base"
touch "$kept/data.before-restore-1/PG_VERSION"
if TAVN_DEMO_ADMIN_PASSWORD=a TAVN_DEMO_TEACHER_PASSWORD=t \
     pg_make_local_server "$kept" "$(pg_free_port)" >/dev/null 2>"$work/kept.err"; then
  fail "a local server was made over a folder holding a database"
fi
[ -f "$kept/data.before-restore-1/PG_VERSION" ] || fail "the database moved aside was removed"
grep -q "left as it is" "$work/kept.err" || fail "the refusal does not say why: $(cat "$work/kept.err")"

# ---- a journal that cannot be followed, or whose run still holds the lock, changes nothing
printf 'operation=restore\nstate=swapping\nold=../kept\n' >"$cluster/data.journal"
if pg_finish_server_work "$cluster" 2>/dev/null; then
  fail "a journal naming a folder outside the server's was followed"
fi
[ -d "$kept" ] && [ -f "$cluster/data/PG_VERSION" ] || fail "a refused journal changed folders"
# A backup's journal removes only the private folder of an unfinished archive, never another
# folder it names: not one of somebody's own files, not one merely named like it.
printf 'operation=backup\nwork=%s\n' "$kept" >"$cluster/data.journal"
if pg_finish_server_work "$cluster" 2>/dev/null; then
  fail "a backup's journal naming a foreign folder was followed"
fi
[ -f "$kept/data.before-restore-1/PG_VERSION" ] || fail "a backup's journal removed a foreign folder"
mkdir "$work/.letters-AbC123"
echo "keep me" >"$work/.letters-AbC123/letter.txt"
printf 'operation=backup\nwork=%s\n' "$work/.letters-AbC123" >"$cluster/data.journal"
if pg_finish_server_work "$cluster" 2>/dev/null; then
  fail "a backup's journal naming a folder that holds other files was followed"
fi
[ -f "$work/.letters-AbC123/letter.txt" ] || fail "a folder holding other files was removed"
# A journal somebody else wrote (the server's account) is not followed.
if [ "$(id -u)" -eq 0 ]; then
  mkdir "$work/.new.bkp-XyZ789"
  printf 'operation=backup\nwork=%s\n' "$work/.new.bkp-XyZ789" >"$cluster/data.journal"
  chown nobody "$cluster/data.journal"
  if pg_finish_server_work "$cluster" 2>/dev/null; then
    fail "a journal of another user was followed"
  fi
  [ -d "$work/.new.bkp-XyZ789" ] || fail "a journal of another user removed a folder"
  rm -rf "$work/.new.bkp-XyZ789"
fi
rm -f "$cluster/data.journal"
printf 'operation=restore\nstate=unpacking\nstaging=data.restore-x\n' >"$cluster/data.journal"
mkdir "$cluster/data.restore-x"
# The holder is the process that keeps the lock itself (a sleep that took over the shell).
( exec 9<"$cluster"; flock 9; exec sleep 60 ) &
holder=$!
for _ in $(seq 50); do flock -n "$cluster" true && sleep 0.05 || break; done
if pg_finish_server_work "$cluster" 2>/dev/null; then
  fail "the journal of a run that holds the lock was followed"
fi
[ -d "$cluster/data.restore-x" ] || fail "the folder of a running restore was removed"
kill "$holder"; wait "$holder" 2>/dev/null || true
pg_finish_server_work "$cluster" >/dev/null || fail "the journal of a dead run was not followed"
[ ! -e "$cluster/data.restore-x" ] && [ ! -e "$cluster/data.journal" ] \
  || fail "the unpacked copy or the journal of a dead restore stays"
# A restore that died between its renames: the cluster comes back and is started, and the
# server started does not keep the lock (the next backup could never run).
pg_stop_cluster "$cluster"
mv "$cluster/data" "$cluster/data.before-restore-1"
printf 'operation=restore\nstate=swapping\nold=data.before-restore-1\n' >"$cluster/data.journal"
pg_finish_server_work "$cluster" >/dev/null || fail "a restore between its renames was not rolled back"
[ -f "$cluster/data/PG_VERSION" ] && [ ! -e "$cluster/data.before-restore-1" ] \
  || fail "the cluster from before the restore is not back"
pg_cluster_running "$cluster" || fail "the cluster brought back was not started"
flock -n "$cluster" true || fail "the server started keeps the lock of its folder"

# ---- the local server made whole, over a folder an unfinished make left
mkdir -p "$server/data/base"
touch "$server/.unfinished" "$server/initdb.log"
admin_pw="Адмін's \"1\" \$HOME"
teacher_pw='вчитель 2'
TAVN_DEMO_ADMIN_PASSWORD=$admin_pw TAVN_DEMO_TEACHER_PASSWORD=$teacher_pw \
  pg_make_local_server "$server" "$(pg_free_port)" >/dev/null || fail "no local server"
[ ! -e "$server/.unfinished" ] || fail "a whole server is still marked unfinished"
tcp() {
  local user=$1 password=$2
  shift 2
  PGPASSWORD=$password psql -X -h 127.0.0.1 -p "$(pg_port "$server")" -U "$user" -d tavn "$@"
}
[ "$(tcp admin "$admin_pw" -Atc \
      "select pck_user_management_shared.is_allow_oper_for_user(1, session_user::varchar)")" \
    = 1 ] || fail "the demonstration administrator cannot log on or is no administrator"
[ "$(tcp teacher "$teacher_pw" -Atc 'select current_user')" = teacher ] \
  || fail "the demonstration teacher cannot log on"
if tcp teacher "$admin_pw" -Atc 'select 1' >/dev/null 2>&1; then
  fail "the teacher logs on with the administrator's password"
fi
[ "$(pg_psql "$server" -d tavn -Atc "select count(*) from pg_authid
      where rolname in ('admin', 'teacher') and rolpassword like 'SCRAM-SHA-256\$%'")" = 2 ] \
  || fail "the passwords are not kept as SCRAM verifiers"
[ "$(pg_psql "$server" -d tavn -Atc "select string_agg(rolconnlimit::text, ',' order by rolname)
      from pg_roles where rolname in ('admin', 'teacher')")" = "10,10" ] \
  || fail "a demonstration user may take every connection of the server"

# ---- the demonstration school, like every new installation, works in the current study year
# (one begins on 1 September): its classes show in the windows that open on that year
study_year() { pg_psql "$1" -d "$2" -Atc \
  "select setting_value from tavn.setting where setting_id = 'STUDY_YEAR'"; }
current_year=$(date +%Y)
[ "$(date +%-m)" -lt 9 ] && current_year=$((current_year - 1))
[ "$(study_year "$server" tavn)" = "$current_year" ] \
  || fail "the demonstration school works in study year '$(study_year "$server" tavn)'"
[ "$(pg_psql "$server" -d tavn -Atc "select count(*) > 0 from tavn.department
      where study_year_id = $current_year")" = t ] \
  || fail "the demonstration school has no class in the current study year"

# ---- db/ from a source tree whose path holds spaces
tree="$work/source tree"
mkdir -p "$tree/scripts"
cp -r "$src/db" "$tree/"
cp "$src/scripts/dbload" "$tree/scripts/"
pg_psql "$cluster" -d postgres -c "create database spaced template template0 encoding 'UTF8'
  locale_provider icu icu_locale 'uk-UA' locale 'C.UTF-8'"
PGHOST="$cluster/sock" PGPORT=$(pg_port "$cluster") PGUSER=postgres \
  "$tree/scripts/dbload" -d spaced || fail "db/ does not load from $tree"
[ "$(pg_psql "$cluster" -d spaced -Atc 'select count(*) > 0 from tavn.setting')" = t ] \
  || fail "db/ loaded from $tree left no settings"
[ "$(study_year "$cluster" spaced)" = "$current_year" ] \
  || fail "a new installation works in study year '$(study_year "$cluster" spaced)'"
echo "ok"
