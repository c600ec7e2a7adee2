#!/usr/bin/env bash
# Builds the game and runs it in a window. Any arguments go to the game.
source "$(dirname "$0")/common.sh"

need_packages "${game_packages[@]}"
build release

home=${KORVANE_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/korvane}
mkdir -p "$home"
cd "$home"

# Data that the player has put here, or linked here, stays.
for file in "$root"/build/release/data/*; do
    [ -e "$(basename "$file")" ] || ln -sfn "$file" .
done

cat <<KEYS

Your pilots, saved games and settings are in $home

  Menus    arrows move, Enter chooses, Esc goes back
           a pilot's name is typed with A, L, R, X and Y; Left deletes
           Quit in the main menu ends the game
  Flight   arrows steer        W / S   forward / back
           Space fires         L       fires a missile
           Tab + arrows        slide   (Tab + Down also looks behind)
           Tab + Space / L     next gun / next missile
           A + Left / Right    bank    A + Space  flare    A + Enter  bomb    A + S  map
           = / -  volume       Esc     leaves for the main menu

KEYS
exec "$root/build/release/korvane" -window -hiresfont "$@"
