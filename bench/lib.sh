# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# What the benchmarks begin with. Sourced, with the benchmark's name for its messages:
#   . "$(dirname "${BASH_SOURCE[0]}")/lib.sh" NAME
# It sets `here` (bench/) and `top` (the repository) and gives:
#   print_help              the script's opening comment (below its licence line), for --help
#   die MESSAGE...          the message on standard error, then exit 1
#   need COMMAND PACKAGE    dies unless COMMAND is there, naming the Debian package that has it
#   need_spandsp            dies unless spandsp's development files (and pkg-config) are there
#   need_ours BUILD         ours=BUILD/sorvel-dtmf; dies unless it has been built
#   build_type_of BUILD     the build tree's CMAKE_BUILD_TYPE (nothing when unknown)
#   make_work [PARENT]      work=a new directory under PARENT (TMPDIR or /tmp), removed at the exit
#   helper NAME [FLAGS...]  compiles bench/NAME.c into $work/NAME, outside the project's build
#                           (the top-level build never needs the helpers)
#   build_probe NAME BUILD  compiles bench/NAME.cpp and links it with the program's libraries,
#                           by the very commands BUILD uses for the program, into $work/NAME
#   median                  the median of the numbers on standard input, one a line (4 decimals)
#   keep_digits NAME OUT    the digits a decoder printed in OUT, in one line, into $work/NAME.digits
#   time_decoders ROUNDS TRUTH SENT DECODER...
#                           each decoder once untimed (it warms the page cache and gives the
#                           output scored against TRUTH into $work/NAME.score), then ROUNDS timed
#                           rounds into $work/NAME.times, each round starting with the next
#                           decoder so that none always runs first; the script gives
#                           run_decoder NAME TIMES_FILE, which calls keep_digits

bench=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/.." && pwd)

print_help() {
    awk 'NR <= 2 { next } /^#/ { sub(/^# ?/, ""); print; next } { exit }' "$0"
}

die() {
    echo "$bench: $*" >&2
    exit 1
}

need() { # need COMMAND DEBIAN_PACKAGE
    command -v "$1" >/dev/null 2>&1 || die "'$1' not found; install the Debian package $2 (apt-get install -y $2)"
}

need_spandsp() {
    need gcc gcc
    need pkg-config pkg-config
    pkg-config --exists spandsp ||
        die "spandsp development files not found; install the Debian package libspandsp-dev (apt-get install -y libspandsp-dev)"
}

need_ours() { # need_ours BUILD
    ours=$1/sorvel-dtmf
    [[ -x "$ours" ]] || die "$ours not found; build it first (cmake -S $top -B $1 -G Ninja && ninja -C $1 sorvel-dtmf)"
}

build_type_of() { # build_type_of BUILD
    sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null || true
}

# shellcheck disable=SC2120 # PARENT may be left out
make_work() { # make_work [PARENT]
    work=$(mktemp -d "${1:-${TMPDIR:-/tmp}}/$bench.XXXXXX")
    trap 'rm -rf "$work"' EXIT
}

helper() { # helper NAME [FLAGS...]
    local name=$1
    shift
    gcc -O2 -Wall -Wextra -std=c11 -o "$work/$name" "$here/$name.c" "$@"
}

build_probe() { # build_probe NAME BUILD
    local commands compile link
    commands=$(ninja -C "$2" -t commands sorvel)
    compile=$(grep -- ' -c .*app/main\.cpp' <<<"$commands" | tail -n 1)
    link=$(tail -n 1 <<<"$commands")
    compile="${compile%% -MD *} -c $here/$1.cpp -o $work/$1.o"
    link=${link#: && }
    link=${link% && :}
    link=${link/app\/CMakeFiles\/sorvel.dir\/main.cpp.o -o sorvel/$work/$1.o -o $work/$1}
    (cd "$2" && eval "$compile" && eval "$link")
}

median() {
    sort -g | awk '{v[NR] = $1}
        END {if (NR % 2) printf "%.4f", v[(NR + 1) / 2]; else printf "%.4f", (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

keep_digits() { # keep_digits NAME OUT
    case "$1" in
    multimon) sed -n 's/^DTMF: \(.\).*/\1/p' "$2" | tr -d '\n' >"$work/$1.digits" ;;
    *) tr -d ' \t\r\n' <"$2" >"$work/$1.digits" ;;
    esac
}

time_decoders() { # time_decoders ROUNDS TRUTH SENT DECODER...
    local rounds=$1 truth=$2 sent=$3 d r k
    shift 3
    local decoders=("$@")
    for d in "${decoders[@]}"; do
        run_decoder "$d" "$work/$d.warmup"
        "$work/align_digits" "$truth" "$work/$d.digits" >"$work/$d.score" || echo "- - - - $sent ?" >"$work/$d.score"
    done
    for ((r = 0; r < rounds; r++)); do
        for ((k = 0; k < ${#decoders[@]}; k++)); do
            d=${decoders[$(((r + k) % ${#decoders[@]}))]}
            run_decoder "$d" "$work/$d.times"
        done
    done
}
