# Shared by the scripts in this folder: installing packages and building presets.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${KORVANE_JOBS:-$(nproc)}

# Installs whichever of the Debian packages are missing.
need_packages() {
    if ! command -v apt-get >/dev/null; then
        [ -z "${KORVANE_HAVE_PACKAGES:-}" ] || return 0
        echo "This is not a Debian system. Install the equivalents of these packages:" >&2
        echo "    $*" >&2
        echo "and run this again with KORVANE_HAVE_PACKAGES=1." >&2
        exit 1
    fi
    local package missing=() sudo=()
    for package; do
        [ "$(dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null | head -n 1)" = installed ] ||
            missing+=("$package")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    if [ "$(id -u)" != 0 ]; then
        # sudo -v asks for the password, if sudo wants one, and fails for a user that sudo does not let in.
        if ! command -v sudo >/dev/null || ! sudo -v; then
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "This user cannot install them. As root, install them with this command:" >&2
            echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
            echo "and run this again." >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

game_packages=(g++ cmake ninja-build libsdl1.2-dev)

# build PRESET [TARGET...]
build() {
    local preset=$1
    shift
    [ -f "$root/build/$preset/build.ninja" ] || cmake -S "$root" --preset "$preset" --log-level=WARNING >/dev/null
    ninja -C "$root/build/$preset" -j "$jobs" "$@"
}

# What the arm and console presets need. They play the release build's data.
prepare_arm() {
    need_packages "${game_packages[@]}" g++-arm-linux-gnueabi qemu-user googletest
    [ -d "$root/build/arm/sysroot" ] || "$root/scripts/arm-sysroot.sh"
    build release starter_data starter_demos
}
