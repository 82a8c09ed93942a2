#!/usr/bin/env bash
# Runs the sample's whole road on a build folder (default: build): the test server in the background on a
# free port, serving the catalogue, the Demo game's version 2 and a hot fix; the runner against it on a fresh
# persistent folder, saving a capture of the last frame; then the server stopped and its request log shown.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
RUN="$BUILD/run-sample"
rm -rf "$RUN"
mkdir -p "$RUN"

"$BUILD/testserver" --root "$BUILD/sample-server" --fill /summary=summary.json --log "$RUN/requests.log" \
  > "$RUN/server.out" 2>&1 &
SERVER=$!
stop_server() { kill "$SERVER" 2>/dev/null || true; wait "$SERVER" 2>/dev/null || true; }
trap stop_server EXIT

URL=""
for _ in $(seq 100); do
  URL=$(sed -n 's|^testserver: serving .* at \(http://[^ ]*\)/$|\1|p' "$RUN/server.out")
  [ -n "$URL" ] && break
  kill -0 "$SERVER" 2>/dev/null || { cat "$RUN/server.out"; exit 1; }
  sleep 0.1
done
[ -n "$URL" ] || { echo "the test server did not start" >&2; exit 1; }
echo "test server at $URL"

status=0
"$BUILD/runner" --data "$BUILD/sample-data" --server "$URL" --seconds 120 --persistent "$RUN/persistent" \
  --cache "$RUN/cache" --capture "$RUN/capture.png" || status=$?
stop_server
trap - EXIT
echo "requests served:"
sed 's/^/  /' "$RUN/requests.log"
exit "$status"
