# Shell functions shared by bench/service-load and bench/service-scale (sourced, not run).
# The caller sets: work (a scratch directory), members, statuses_before, connections.

keys="api_key=K7mR2xQ4T&api_sig=Xb4LpQ8rTz2WmN6vHc1JdY7sFk3GaE9u"
service=build/service/zelvan-service

free_port() {  # FROM: the first port from FROM on that nothing listens on
  local port=$1
  while (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do port=$((port + 1)); done
  echo "$port"
}

# start_service LOG ARGS...: starts zelvan-service on a free port (given by port 0 unless ARGS
# name one); sets started_pid and started_port.
start_service() {
  local log=$1
  shift
  "$service" "$@" >"$log" 2>&1 &
  started_pid=$!
  started_port=
  for _ in $(seq 100); do
    started_port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\),.*|\1|p' "$log")
    [ -n "$started_port" ] && return 0
    kill -0 "$started_pid" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.1
  done
  echo "zelvan-service did not start listening" >&2
  exit 1
}

stop_process() {  # PID
  [ -n "$1" ] && kill "$1" 2>/dev/null && wait "$1" 2>/dev/null
  return 0
}

call() {  # BASE METHOD PARAMS: the answer body, and a stop when it is not ok
  local answer
  answer=$(curl -sS "$1?method=$2&$3&$keys")
  grep -q 'stat="ok"' <<<"$answer" || { echo "$2 failed: $answer" >&2; exit 1; }
  printf '%s' "$answer"
}

prepare() {  # BASE: registers the members and fills the first page of the public list
  local n
  for n in $(seq "$members"); do
    call "$1" zelvan.member.register "email=member$n@load.example.com&password=secret1&name=Load$n&sex=1" >/dev/null
  done
  for n in $(seq "$statuses_before"); do
    call "$1" zelvan.status.add "content=before%20$n&username=member1@load.example.com&password=secret1" >/dev/null
  done
}

run_wrk() {  # URL MIX SECONDS: the zv-result line of bench/service-load.lua
  wrk --threads 2 --connections "$connections" --duration "${3}s" --timeout 10s \
    --script bench/service-load.lua "$1" -- "$2" "$members" | tee "$work/wrk.out" >&2
  grep '^zv-result ' "$work/wrk.out"
}

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<<"$2"; }

# start_nginx DIR PORT SERVER_BLOCK: nginx in the foreground of its own prefix, with an http
# block holding SERVER_BLOCK (and whatever upstream it names); sets nginx_pid.
start_nginx() {
  local dir=$1 port=$2 block=$3
  mkdir -p "$dir/html" "$dir/logs"
  cat >"$dir/nginx.conf" <<CONF
daemon off;
worker_processes auto;
pid nginx.pid;
error_log logs/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path body;
  proxy_temp_path proxy;
  fastcgi_temp_path fastcgi;
  uwsgi_temp_path uwsgi;
  scgi_temp_path scgi;
  types { text/xml xml; }
  $block
}
CONF
  # Its workers run as another user when it is started as root.
  chmod a+rx "$work" "$dir" "$dir/html"
  nginx -c "$dir/nginx.conf" -p "$dir" -e "$dir/logs/error.log" &
  nginx_pid=$!
  for _ in $(seq 50); do
    (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    kill -0 "$nginx_pid" 2>/dev/null || { cat "$dir/logs/error.log" >&2; exit 1; }
    sleep 0.1
  done
  echo "nginx did not start listening" >&2
  exit 1
}

# stored_once ROWS DISTINCT RESULT: whether the statuses the load added (ROWS stored, DISTINCT
# different) match the adds wrk saw answered in RESULT, each stored exactly once. An add wrk
# never counted may still have been stored: one it gave up on (a timeout or a socket error), or
# one still in flight on a connection when the run ended. Such an add has no answer; it is
# never a second copy.
stored_once() {
  local rows=$1 distinct=$2 result=$3 adds unanswered
  adds=$(field add_ok "$result")
  unanswered=$(($(field timeouts "$result") + $(field socket_errors "$result") + $(field failed "$result") + connections))
  echo "statuses added under load: $adds answered ok, $rows stored, $distinct distinct (up to $unanswered may have gone unanswered)"
  if [ "$distinct" -ne "$rows" ] || [ "$rows" -lt "$adds" ] || [ "$rows" -gt $((adds + unanswered)) ]; then
    echo "MISMATCH: every status added must be stored exactly once" >&2
    return 1
  fi
}

# The statuses the load added, as "ROWS DISTINCT", by the SQL both engines understand.
load_statuses_sql="SELECT count(*), count(DISTINCT content) FROM statuses WHERE content LIKE 'load %'"
