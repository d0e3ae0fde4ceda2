#!/usr/bin/env bash
# Load test of the winner service on 127.0.0.1 over HTTPS: a certificate made for the run, one copy
# of the service, then 20 000 requests with 64 in flight (override with REQUESTS / CONCURRENCY).
#   bench/winner-load/run.sh [build-dir]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD="${1:-build/release}"
SERVICE="$BUILD/tools/vozi-winner-service/vozi-winner-service"
LOAD="$BUILD/bench/winner-load/vozi-winner-load"
WORK="$(mktemp -d)"
PID=""
cleanup() { [ -n "$PID" ] && kill -TERM "$PID" 2>/dev/null && wait "$PID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$WORK/key.pem" -out "$WORK/cert.pem" >/dev/null 2>&1
head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$WORK/secret"
"$SERVICE" --port 0 --port-file "$WORK/port" --cert "$WORK/cert.pem" --key "$WORK/key.pem" \
  --secret-file "$WORK/secret" 2> "$WORK/service.log" &
PID=$!
for _ in $(seq 100); do [ -s "$WORK/port" ] && break; sleep 0.05; done
"$LOAD" --url "https://127.0.0.1:$(cat "$WORK/port")" --ca "$WORK/cert.pem" \
  --requests "${REQUESTS:-20000}" --concurrency "${CONCURRENCY:-64}"
echo "service log lines: $(grep -c ' POST ' "$WORK/service.log")"
