#!/usr/bin/env bash
# The winner service under load, on 127.0.0.1 only, every run bounded in time and count:
#   1. wrk (Debian's) side by side against the service alone (HTTPS), the service behind haproxy
#      (TLS at haproxy, three plain-HTTP copies behind it, the shipped deploy/haproxy.cfg) and nginx
#      returning a fixed reply over HTTPS: requests/s, p50 and p99 at 1, 64 and 1024 connections,
#      kept alive and a new connection per request. The service and nginx run on the same core.
#   2. slowloris: 1000 connections that never finish their request, while wrk times real requests.
#   3. 1500 players arriving at 100/s, each leaving its connection open after the answer.
#   4. a stop (SIGTERM) while slow and idle clients hold connections: how long it takes.
#   5. the game's own web client (vozi-winner-load) keeping 64 requests in flight.
#   6. what the request log costs: 64 kept-alive connections with every request logged, one in ten,
#      and none.
#
#   bench/winner-load/run.sh [build-dir]      (default build/release)
# DURATION (seconds per wrk run, default 5), REPEAT (wrk runs per figure, their median shown, default 3), CORE (the server's core, default 0), CLIENT_CORES
# (wrk's and the other clients' cores, default 2-5), PARTS (default "1 2 3 4 5 6").
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${1:-build/release}"
SERVICE="$PWD/$BUILD/tools/vozi-winner-service/vozi-winner-service"
LOAD="$PWD/$BUILD/bench/winner-load/vozi-winner-load"
HERE="$PWD/bench/winner-load"
DURATION="${DURATION:-5}"
REPEAT="${REPEAT:-3}"
CORE="${CORE:-0}"
BALANCER_CORE="${BALANCER_CORE:-1}"
CLIENT_CORES="${CLIENT_CORES:-2-5}"
PARTS="${PARTS:-1 2 3 4 5 6}"
WORK="$(mktemp -d)"
PIDS=()
cleanup() {
  for pid in "${PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$WORK"
}
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$WORK/key.pem" -out "$WORK/cert.pem" >/dev/null 2>&1
cat "$WORK/cert.pem" "$WORK/key.pem" > "$WORK/both.pem"
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$WORK/secret"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.05; done; return 1; }

# start_service NAME CORE [options...]: one copy on a free port; its port in $WORK/NAME.port.
start_service() {
  local name="$1" core="$2"; shift 2
  taskset -c "$core" "$SERVICE" --port 0 --port-file "$WORK/$name.port" --secret-file "$WORK/secret" "$@" \
    2> "$WORK/$name.log" &
  PIDS+=($!)
  for _ in $(seq 200); do [ -s "$WORK/$name.port" ] && break; sleep 0.05; done
}
stop_last() { local pid="${PIDS[-1]}"; kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; unset 'PIDS[-1]'; }

cat > "$WORK/post.lua" <<'EOF'
wrk.method = "POST"
wrk.body = "date=2021-03-03&hour=14&type=hour"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT %.0f %.2f %.2f %d %d\n", summary.requests / (summary.duration / 1e6),
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    e.connect + e.read + e.write + e.timeout, e.status))
end
EOF

# RESULT lines on stdin -> one RESULT line of their medians.
median_results() {
  python3 -c '
import statistics, sys
rows = [l.split()[1:] for l in sys.stdin if l.startswith("RESULT")]
med = lambda i: statistics.median(float(r[i]) for r in rows)
print("RESULT %.0f %.2f %.2f %d %d" % (med(0), med(1), med(2), sum(int(r[3]) for r in rows), sum(int(r[4]) for r in rows)))
'
}

# wrk_runs ARGS...: REPEAT runs of wrk, one after the other; prints the median of each figure
# ("RESULT requests/s p50 p99 errors non-2xx", errors and non-2xx summed over the runs).
wrk_runs() {
  local all=""
  for _ in $(seq "$REPEAT"); do
    all+="$(taskset -c "$CLIENT_CORES" wrk --timeout 5s -s "$WORK/post.lua" "$@" 2>&1 | grep '^RESULT' ||
      echo 'RESULT 0 0 0 -1 -1')"$'\n'
  done
  median_results <<< "$all"
}

# measure LABEL URL: one line per connection count and mode.
measure() {
  local label="$1" url="$2"
  for c in 1 64 1024; do
    local t=$(( c < 4 ? c : 4 ))
    for mode in keep-alive new; do
      local extra=()
      [ "$mode" = new ] && extra=(-H "Connection: close")
      read -r _ rps p50 p99 errs bad <<< "$(wrk_runs -t"$t" -c"$c" -d"${DURATION}s" "${extra[@]}" "$url")"
      printf '| %-34s | %5d | %-10s | %8s | %8s | %8s | %6s | %6s |\n' "$label" "$c" "$mode" "$rps" "$p50" "$p99" "$errs" "$bad"
    done
  done
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); server core $CORE, clients on $CLIENT_CORES"

if [[ " $PARTS " == *" 1 "* ]]; then
  echo
  echo "| Target | Connections | Mode | Requests/s | p50 ms | p99 ms | Errors | Non-2xx |"
  echo "|---|---|---|---|---|---|---|---|"
  # The service alone, HTTPS, logging one request in ten (the shipped unit's setting).
  start_service alone "$CORE" --cert "$WORK/cert.pem" --key "$WORK/key.pem" --log-sample 10 --max-per-client 0
  measure "service alone (HTTPS)" "https://127.0.0.1:$(cat "$WORK/alone.port")/dev/free_gift/ruzivo_get_winner"
  stop_last

  # Three copies behind haproxy: the copies on the server's core, haproxy on the next.
  for i in 1 2 3; do start_service "copy$i" "$CORE" --log-sample 10 --max-per-client 0; done
  HAPORT="$(free_port)"
  # haproxy's own caps (256 connections per address, 100 new ones a second) would turn wrk away.
  VOZI_PER_CLIENT=100000 VOZI_NEW_PER_SECOND=1000000 VOZI_BIND="127.0.0.1:$HAPORT" VOZI_CERT="$WORK/both.pem" VOZI_COPY1="127.0.0.1:$(cat "$WORK/copy1.port")" \
    VOZI_COPY2="127.0.0.1:$(cat "$WORK/copy2.port")" VOZI_COPY3="127.0.0.1:$(cat "$WORK/copy3.port")" \
    taskset -c "$BALANCER_CORE" haproxy -db -f "$PWD/tools/vozi-winner-service/deploy/haproxy.cfg" \
    > "$WORK/haproxy.log" 2>&1 &
  PIDS+=($!)
  wait_port "$HAPORT"
  measure "3 copies behind haproxy (TLS)" "https://127.0.0.1:$HAPORT/dev/free_gift/ruzivo_get_winner" 2>&1
  stop_last; stop_last; stop_last; stop_last

  # nginx returning a fixed reply, one worker on the same core.
  NGPORT="$(free_port)"
  mkdir -p "$WORK/nginx"
  cat > "$WORK/nginx/nginx.conf" <<EOF
worker_processes 1;
daemon off;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 8192; }
http {
  access_log off;
  client_body_temp_path $WORK/nginx/body; proxy_temp_path $WORK/nginx/proxy;
  fastcgi_temp_path $WORK/nginx/fcgi; uwsgi_temp_path $WORK/nginx/uwsgi; scgi_temp_path $WORK/nginx/scgi;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$NGPORT ssl;
    ssl_certificate $WORK/cert.pem;
    ssl_certificate_key $WORK/key.pem;
    ssl_protocols TLSv1.2 TLSv1.3;  # as deploy/nginx.conf; nginx 1.22 leaves TLS 1.3 out by default
    location / { default_type application/json; return 200 '{"status":"ok","winner_id":3035391,"type":"hour"}'; }
  }
}
EOF
  taskset -c "$CORE" nginx -p "$WORK/nginx" -c "$WORK/nginx/nginx.conf" 2> "$WORK/nginx/stderr" &
  PIDS+=($!)
  wait_port "$NGPORT"
  measure "nginx fixed reply (HTTPS)" "https://127.0.0.1:$NGPORT/dev/free_gift/ruzivo_get_winner"
  stop_last
fi

if [[ " $PARTS " == *" 2 "* ]]; then
  echo
  start_service slow "$CORE" --cert "$WORK/cert.pem" --key "$WORK/key.pem" --log-sample 10
  SPORT="$(cat "$WORK/slow.port")"
  # 1000 slow connections from four addresses (250 each, under the cap of 256 per address).
  taskset -c "$CLIENT_CORES" python3 "$HERE/slow_clients.py" slowloris --port "$SPORT" --ca "$WORK/cert.pem" --tls \
    --connections 1000 --sources 4 --seconds $((DURATION * REPEAT * 2 + 10)) > "$WORK/slowloris.out" &
  SLOW=$!
  sleep 5
  for mode in keep-alive new; do
    extra=()
    [ "$mode" = new ] && extra=(-H "Connection: close")
    read -r _ rps p50 p99 errs bad <<< "$(wrk_runs -t2 -c8 -d"${DURATION}s" "${extra[@]}" \
      "https://127.0.0.1:$SPORT/dev/free_gift/ruzivo_get_winner")"
    echo "slowloris: real requests ($mode, 8 connections) beside 1000 slow ones: $rps requests/s, p50 $p50 ms, p99 $p99 ms, errors $errs, non-2xx $bad"
  done
  wait "$SLOW" || true
  cat "$WORK/slowloris.out"
  stop_last
fi

if [[ " $PARTS " == *" 3 "* ]]; then
  echo
  start_service arrivals "$CORE" --cert "$WORK/cert.pem" --key "$WORK/key.pem" --log-sample 10
  taskset -c "$CLIENT_CORES" python3 "$HERE/slow_clients.py" arrivals --port "$(cat "$WORK/arrivals.port")" \
    --ca "$WORK/cert.pem" --players 1500 --rate 100
  stop_last
fi

if [[ " $PARTS " == *" 4 "* ]]; then
  echo
  start_service stop "$CORE" --cert "$WORK/cert.pem" --key "$WORK/key.pem"
  STPORT="$(cat "$WORK/stop.port")"
  taskset -c "$CLIENT_CORES" python3 "$HERE/slow_clients.py" slowloris --port "$STPORT" --ca "$WORK/cert.pem" --tls \
    --connections 200 --sources 1 --seconds 12 > /dev/null 2>&1 &
  SLOW=$!
  taskset -c "$CLIENT_CORES" python3 "$HERE/slow_clients.py" arrivals --port "$STPORT" --ca "$WORK/cert.pem" \
    --players 100 --rate 50 > /dev/null 2>&1 &
  IDLE=$!
  sleep 4
  pid="${PIDS[-1]}"
  started="$(date +%s.%N)"
  kill -TERM "$pid"
  wait "$pid" || true
  unset 'PIDS[-1]'
  echo "stop: SIGTERM with 200 slow and up to 100 idle connections open took $(python3 -c "import time; print('%.2f' % (time.time() - $started))") s"
  kill "$SLOW" "$IDLE" 2>/dev/null || true
  wait "$SLOW" "$IDLE" 2>/dev/null || true
fi

if [[ " $PARTS " == *" 5 "* ]] && [ -x "$LOAD" ]; then
  echo
  start_service client "$CORE" --cert "$WORK/cert.pem" --key "$WORK/key.pem"
  taskset -c "$CLIENT_CORES" "$LOAD" --url "https://127.0.0.1:$(cat "$WORK/client.port")" --ca "$WORK/cert.pem" \
    --requests "${REQUESTS:-20000}" --concurrency "${CONCURRENCY:-64}"
  stop_last
  echo "service log lines: $(grep -c ' POST ' "$WORK/client.log")"
fi

if [[ " $PARTS " == *" 6 "* ]]; then
  echo
  # The three settings in turn, REPEAT rounds, so that the machine's other work falls on all alike.
  for round in $(seq "$REPEAT"); do
    for log in "every-request:" "one-in-ten:--log-sample 10" "none:--quiet"; do
      label="${log%%:*}"
      opts=(${log#*:})
      start_service logcost "$CORE" --cert "$WORK/cert.pem" --key "$WORK/key.pem" "${opts[@]}"
      taskset -c "$CLIENT_CORES" wrk -t4 -c64 -d"${DURATION}s" --timeout 5s -s "$WORK/post.lua" \
        "https://127.0.0.1:$(cat "$WORK/logcost.port")/dev/free_gift/ruzivo_get_winner" | grep '^RESULT' \
        >> "$WORK/log-$label.txt"
      stop_last
      rm -f "$WORK/logcost.port"
    done
  done
  for label in every-request one-in-ten none; do
    read -r _ rps p50 p99 errs bad <<< "$(median_results < "$WORK/log-$label.txt")"
    echo "log ($label): $rps requests/s, p50 $p50 ms, p99 $p99 ms (median of $REPEAT; errors $errs)"
  done
fi
