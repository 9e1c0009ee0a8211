#!/usr/bin/env bash
# tools/ensure-packages against stand-in package managers that only record
# what they are asked. PATH holds nothing else but bash and env, so nothing
# asked for is ever really there afterwards, and every check of it fails.
set -euo pipefail
ensure=$1/tools/ensure-packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Writes a stand-in that logs its name and arguments; $2 is its exit status,
# unless STANDIN_INSTALLED is set, when every query finds its package. apt's
# stand-in also logs whether it was told not to ask questions.
standin() {
    printf '#!%s\necho "${DEBIAN_FRONTEND:+DEBIAN_FRONTEND=$DEBIAN_FRONTEND }%s $*" >>"$STANDIN_LOG"\n[ -n "${STANDIN_INSTALLED:-}" ] && exit 0\nexit %s\n' \
        "$(command -v bash)" "$1" "$2" >"$3/$1"
    chmod +x "$3/$1"
}

# One case: the managers on PATH, the environment, what ensure-packages is
# asked for, its expected exit status, the expected log of the stand-ins, and
# a line it must print (or "" for none).
check() {
    local title=$1 managers=$2 environment=$3 asked=$4 status=$5 log=$6 says=$7
    local bin=$work/$title out rc=0 got
    mkdir -p "$bin"
    ln -sf "$(command -v bash)" "$bin/bash"
    ln -sf "$(command -v env)" "$bin/env"
    for manager in $managers; do
        case $manager in
            apt-get) standin apt-get 0 "$bin"; standin dpkg-query 1 "$bin" ;;
            dnf | zypper) standin "$manager" 0 "$bin"; standin rpm 1 "$bin" ;;
            pacman) standin pacman 127 "$bin" ;;
        esac
    done
    printf '#!%s\nexec "$@"\n' "$(command -v bash)" >"$bin/sudo"
    chmod +x "$bin/sudo"
    : >"$work/$title.log"
    # shellcheck disable=SC2086
    out=$(env -i PATH="$bin" STANDIN_LOG="$work/$title.log" $environment bash "$ensure" $asked 2>&1) || rc=$?
    got=$(grep -v -e '^dpkg-query' -e '^rpm' -e '^pacman -T' "$work/$title.log" || true)
    if [ "$rc" != "$status" ] || [ "$got" != "$log" ] || { [ -n "$says" ] && ! grep -qF -- "$says" <<<"$out"; }; then
        echo "FAILED: $title: exit $rc (expected $status)"
        echo "  asked the package managers: ${got:-nothing} (expected: ${log:-nothing})"
        [ -n "$says" ] && echo "  expected to say: $says"
        echo "  said:"; sed 's/^/    /' <<<"$out"
        failures=$((failures + 1))
    fi
}

needs="cmake g++ libx11-dev fonts-liberation lintian"

check apt "apt-get" "" "$needs" 1 \
    "apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends cmake g++ libx11-dev fonts-liberation lintian" \
    "the command cmake is missing; on this system (apt-get) it comes with the package cmake"
check dnf "dnf" "" "$needs" 1 \
    "dnf install -y --setopt=install_weak_deps=False cmake gcc-c++ libX11-devel liberation-sans-fonts" \
    "the library x11 (for pkg-config) is missing; on this system (dnf) it comes with the package libX11-devel"
check pacman "pacman" "" "$needs" 1 \
    "pacman -S --needed --noconfirm cmake gcc libx11 ttf-liberation" \
    "the font Liberation Sans is missing; on this system (pacman) it comes with the package ttf-liberation"
check zypper "zypper" "" "$needs" 1 \
    "zypper --non-interactive install --no-recommends cmake gcc-c++ libX11-devel liberation-fonts" \
    "the command g++ is missing; on this system (zypper) it comes with the package gcc-c++"
# Debian's own tool first where a machine has more than one manager.
check apt-before-dnf "dnf apt-get" "" "cmake" 1 \
    "apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends cmake" ""
check nothing-missing "dnf" "STANDIN_INSTALLED=1" "$needs" 0 "" ""
check no-install "pacman" "SKELMIRA_NO_INSTALL=1" "$needs" 1 "" \
    "the command g++ is missing; on this system (pacman) it comes with the package gcc"
check no-install-nothing-asked "apt-get" "SKELMIRA_NO_INSTALL=1" "" 0 "" ""
check no-manager "" "" "libx11-dev" 1 "" \
    "the library x11 (for pkg-config) is missing; on Debian it comes with the package libx11-dev"
check unknown-name "apt-get" "" "cmake libfoo-dev" 2 "" "does not list libfoo-dev"
check clang-runtime-without-clang "apt-get" "" "libclang-rt-%v-dev" 2 "" "needs clang installed first"

[ "$failures" -eq 0 ] && echo "ensure-packages: every case passed"
exit $((failures > 0))
