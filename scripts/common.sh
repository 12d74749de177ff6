# Shared by the scripts in this folder. Sourced, not run.
# shellcheck shell=bash

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

say() { printf '\n==> %s\n' "$*"; }

# as_root REASON COMMAND...: runs the command as root, saying first what for.
as_root() {
    local reason=$1
    shift
    if [ "$(id -u)" -eq 0 ]; then
        say "As root: $reason"
        "$@"
    else
        say "With sudo: $reason"
        sudo "$@"
    fi
}

is_installed() { [ "$(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null)" = installed ]; }

# install_packages GROUP...: installs what is missing of those groups of packages.txt.
install_packages() {
    # shellcheck disable=SC2046 # one package a word
    install_missing $(awk -v wanted=" $* " '
        /^\[/ { group = substr($1, 2, length($1) - 2); next }
        /^[^#]/ && index(wanted, " " group " ") { print $1 }' scripts/packages.txt)
}

# install_missing PACKAGE...: installs those of the packages that are not installed yet.
install_missing() {
    local package missing=()
    for package in "$@"; do
        is_installed "$package" || missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    as_root "updating the package lists" apt-get update -qq
    as_root "installing ${missing[*]}" \
        env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build PRESET [ARGUMENTS OF cmake --build...]
build() {
    local preset=$1
    shift
    say "Building ($preset)"
    cmake --preset "$preset" --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" "$@"
}
