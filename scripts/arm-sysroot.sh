#!/usr/bin/env bash
# Unpacks Debian's armel SDL into build/arm/sysroot. Installing those packages would clash with the host's C library,
# so they are only downloaded, through an apt state of their own.
source "$(dirname "$0")/common.sh"

sysroot=$root/build/arm/sysroot
state=$root/build/arm/apt
rm -rf "$sysroot" "$state"
mkdir -p "$state"/{lists/partial,cache/archives/partial,unpacked}
touch "$state/status"

apt=(apt-get -qq -o APT::Architecture=armel -o APT::Architectures=armel -o APT::Sandbox::User="$(id -un)"
     -o Dir::State::Lists="$state/lists" -o Dir::State::status="$state/status" -o Dir::Cache="$state/cache"
     -o Debug::NoLocking=true)

echo "Fetching SDL for ARM"
"${apt[@]}" update
"${apt[@]}" install -y --download-only --no-install-recommends libsdl1.2debian
(cd "$state/cache/archives" && "${apt[@]}" download libsdl1.2-dev)

for package in "$state"/cache/archives/*.deb; do
    case $(basename "$package") in
    libc6_* | libgcc-s1_* | libstdc++6_*) ;; # the cross compiler brings its own
    lib* | zlib*) dpkg -x "$package" "$state/unpacked" ;;
    esac
done
mv "$state/unpacked" "$sysroot"
rm -rf "$state"
