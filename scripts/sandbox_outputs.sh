#!/usr/bin/env bash
# Records what laser-sandbox shows a user for a fixed set of command lines, the live server's
# answers and a sweep, so that two builds can be compared byte for byte:
#   scripts/sandbox_outputs.sh build/release/bin/laser-sandbox before/
#   (change, build)
#   scripts/sandbox_outputs.sh build/release/bin/laser-sandbox after/ && diff -r before after
# Each command runs in a fresh folder holding the examples; its stdout, stderr, exit code and the
# files it wrote (as digests) are kept. What differs from one start to the next is masked: the
# folder, a backup's time, the server's token, port and run ids.
set -uo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 LASER_SANDBOX OUTPUT_FOLDER" >&2
  exit 2
fi
sandbox="$(realpath "$1")"
out="$(mkdir -p "$2" && realpath "$2")"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

mask() {
  sed -E -e "s#$scratch/run[0-9]+#RUN#g" -e "s#$scratch#SCRATCH#g" -e "s#[^\"]*/laser-sandbox-serve-[0-9A-Za-z]+#SERVE_FOLDER#g" \
    -e 's#commit [0-9a-f]+(\+changes)?#commit COMMIT#' -e 's#[0-9]{4}y[0-9]{2}m[0-9]{2}d_[0-9]{2}_[0-9]{2}_[0-9]{2}(_[0-9]+)?#TIME#g'
}

# One command line per entry, its words as the shell splits them.
commands=(
  ""
  "--no-png"
  "--no-png --seed 7"
  "--no-png --frames 40"
  "--no-png --seed 3 --frames 90"
  "--no-png --figures"
  "--no-png --figures --seed 9 --frames 60"
  "room.json --no-png"
  "storm.json -m storm.txt --no-png"
  "storm.json -m storm.txt --no-png --figures"
  "-m laser.txt --no-png"
  "-m laser.txt --no-png --set damage=40"
  "-m laser.txt --no-png --set damage=40 --set deflects=1"
  "--no-png --set splitting=0 --set velocity=20"
  "--png pic.png"
  "--png pic.png --png-frame 30"
  "--png pic.png --png-frame 0"
  "--compare storm.txt --no-png"
  "--compare storm.txt --png both.png"
  "--describe"
  "--describe damage"
  "--describe velocity"
  "--describe nosuchkey"
  "--print-params"
  "-m storm.txt --print-params"
  "-m laser.txt --print-params --set damage=33"
  "-m laser.txt --save-module laser.txt"
  "-m laser.txt --save-module laser.txt --set damage=55"
  "--save-module new.txt"
  "--no-png --events ev.jsonl"
  "--no-png --events ev.jsonl --events-draw --frames 20"
  "--no-png --html page.html"
  "--no-png --html page.html --frames 30 --seed 4"
  "--no-png --compare storm.txt --html both.html --frames 30"
  "--no-png --save-game g.sav --at 40"
  "--no-png --save-game g.sav --at 40 --events a.jsonl"
  "--no-png --expect 'crate destroyed_by 2s'"
  "--no-png --expect 'explosions <= 40'"
  "--no-png --expect 'explosions <= 10' --expect 'crate survives'"
  "--no-png --expect 'mirror survives'"
  "--no-png --expect 'nosuchfigure <= 3'"
  "--no-png --seeds 1..4"
  "--no-png --seeds 2,5,9 --figures"
  "--no-png --seeds 1..3 --compare storm.txt"
  "--no-png --sweep damage=10,30 --jobs 2"
  "--no-png --sweep damage=10,30 --sweep deflects=1,3 --seeds 1..2 --jobs 2 --table csv t.csv"
  "--no-png --sweep damage=10,30 --seeds 1..2 --jobs 2 --table json t.json"
  "--no-png --sweep damage=10,30 --seeds 1..2 --jobs 2 --rank explosions"
  "--no-png --sweep damage=10,30 --seeds 1..2 --jobs 2 --rank explosions:low"
  "--no-png --sweep damage=10,x --jobs 2"
  "--no-png --sweep damag=10,20 --jobs 2"
  "--no-png --sweep damage=10,20 --expect 'explosions <= 30' --jobs 2"
  "--no-png --test-fail-alloc 5"
  "--no-png --test-fail-entity 3"
  "--nosuchoption"
  "--frames 0"
  "--frames x"
  "--png-frame -1"
  "--at 10"
  "--save-game g.sav"
  "missing.json"
  "-m missing.txt"
  "--no-png --set nosuchkey=1"
  "--no-png --set damage=x"
  "--no-png --set damage"
  "--png room.json"
  "--no-png --events room.json"
  "--no-png --html laser.txt -m laser.txt"
  "--no-png --load-game missing.sav"
  "--no-png --load-game room.json"
  "--seeds 5..1 --no-png"
  "--table csv t.csv --no-png"
  "--rank explosions --no-png"
  "--version"
  "--help"
  "--jobs 0 --sweep damage=1,2"
  "--port 70000"
  "-m storm.txt --no-png --set splitting=1 --seed 11"
)

fresh() {
  rm -rf "$scratch/run$1" && mkdir "$scratch/run$1" && cp "$root"/examples/* "$scratch/run$1/"
}

# The files of the folder, with digests, minus the examples as they were copied.
files_of() {
  (cd "$1" && find . -type f ! -name '*.err' -print0 | sort -z | xargs -0 sha256sum) |
    grep -v -F -f <(cd "$root/examples" && sha256sum * | sed 's#  #  ./#') | mask
}

n=0
for line in "${commands[@]}"; do
  n=$((n + 1))
  fresh "$n"
  eval "words=($line)"
  (cd "$scratch/run$n" && "$sandbox" "${words[@]}" >stdout 2>stderr.err </dev/null; echo "exit $?" >code.err)
  {
    echo "\$ laser-sandbox $line"
    cat "$scratch/run$n/code.err"
    echo "--- stdout"
    mask <"$scratch/run$n/stdout"
    echo "--- stderr"
    mask <"$scratch/run$n/stderr.err"
    echo "--- files"
    files_of "$scratch/run$n" | grep -v '  ./stdout$'
  } >"$out/$(printf '%03d' "$n").txt"
  rm -rf "$scratch/run$n"
done

# A saved game loaded again goes on as the run that saved it.
fresh load
(cd "$scratch/runload" && "$sandbox" --no-png --save-game g.sav --at 40 >/dev/null 2>&1 &&
  "$sandbox" --no-png --load-game g.sav --events b.jsonl >stdout 2>stderr.err; echo "exit $?" >code.err)
{ cat "$scratch/runload/code.err" "$scratch/runload/stdout" "$scratch/runload/stderr.err"; files_of "$scratch/runload"; } |
  mask >"$out/load_game.txt"

# The live server: its answers in order, with what differs per start masked.
fresh serve
serve_dir="$scratch/runserve"
(cd "$serve_dir" && exec "$sandbox" --serve -m laser.txt >serve.out 2>serve.err) &
server=$!
address=""
for _ in $(seq 1 200); do
  address="$(grep -o 'http://[^ ]*' "$serve_dir/serve.out" 2>/dev/null || true)"
  [[ -n "$address" ]] && break
  sleep 0.1
done
base="${address%%/?token=*}"
token="${address##*token=}"
port="${base##*:}"
ask() {  # METHOD PATH [BODY]
  local method="$1" path="$2" body="${3-}" sep='?'
  [[ "$path" == *'?'* ]] && sep='&'
  echo "=== $method $path $body"
  if [[ "$method" == POST ]]; then
    curl -s -w '\nstatus %{http_code}\n' -X POST -H 'Content-Type: application/json' \
      -H "Origin: $base" --data "$body" "$base$path${sep}token=$token"
  else
    curl -s -w '\nstatus %{http_code}\n' "$base$path${sep}token=$token"
  fi
}
id_of() { sed -n 's/.*"id":\([0-9]*\).*/\1/p' | head -1; }
{
  ask GET /state
  ask POST /run '{"settings":["damage=35"],"seed":3,"frames":60}' | tee "$scratch/first"
  first="$(id_of <"$scratch/first")"
  ask POST /run '{"settings":["damage=x"]}'
  ask POST /run '{"settings":["nosuchkey=1"]}'
  ask POST /run '{"frames":0}'
  ask POST /run 'not json'
  ask POST /run '{"settings":["deflects=1"],"frames":50}' | tee "$scratch/second"
  second="$(id_of <"$scratch/second")"
  ask GET "/page?id=$second" | mask | sha256sum
  ask GET "/data?id=$second" | mask | sha256sum
  ask GET "/page?id=999999"
  ask POST /pin "{\"id\":$first}"
  ask GET "/page?id=$second" | mask | sha256sum
  ask GET "/data?id=$second" | mask | sha256sum
  ask POST /unpin '{}'
  ask POST /seeds '{"settings":["damage=25"],"frames":30}'
  ask POST /save '{}'
  ask GET /state
  ask POST /revert '{}'
  ask GET /state
  ask GET /
} >"$scratch/answers" 2>&1
first="$(id_of <"$scratch/first")"
second="$(id_of <"$scratch/second")"
sed -E -e "s#$token#TOKEN#g" -e "s#:$port\\b#:PORT#g" -e "s#\"id\":$first\\b#\"id\":FIRST#g" \
  -e "s#\"id\":$second\\b#\"id\":SECOND#g" -e "s#\"pinned\":$first\\b#\"pinned\":FIRST#g" \
  -e "s#id=$first\\b#id=FIRST#g" -e "s#id=$second\\b#id=SECOND#g" "$scratch/answers" | mask >"$out/serve.txt"
kill -TERM "$server" 2>/dev/null
wait "$server"
echo "exit $?" >>"$out/serve.txt"
{ mask <"$serve_dir/serve.out" | sed -E -e "s#$token#TOKEN#g" -e "s#:$port\\b#:PORT#g"; mask <"$serve_dir/serve.err"; } >>"$out/serve.txt"
files_of "$serve_dir" | grep -v 'serve\.out$' >>"$out/serve.txt"
echo "${#commands[@]} command lines, a saved game loaded again, the live server's answers: $out"
