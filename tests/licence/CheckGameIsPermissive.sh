#!/bin/sh
# Fails when the game executable carries CGAL or GMP/MPFR: CGAL's triangulation packages are
# GPL-3.0-or-later, so only halvane-tools may link them and the game stays MIT.
# Usage: CheckGameIsPermissive.sh PATH-TO-GAME-EXECUTABLE
set -u
game=$1
if [ ! -f "$game" ]; then
    echo "$game: no such file"
    exit 1
fi

needed=$(readelf -d "$game") || { echo "$game: readelf cannot read it"; exit 1; }
gpl_libraries=$(printf '%s\n' "$needed" | grep NEEDED | grep -Ei 'cgal|libgmp|libmpfr')
if [ -n "$gpl_libraries" ]; then
    echo "$game needs a GPL/LGPL geometry library at run time:"
    printf '%s\n' "$gpl_libraries"
    exit 1
fi

symbols=$(nm -C "$game" 2>&1) || { echo "$game: nm cannot read its symbols: $symbols"; exit 1; }
gpl_symbols=$(printf '%s\n' "$symbols" | grep -E 'CGAL::|__gmp[fnqz_]|mpfr_' | head -5)
if [ -n "$gpl_symbols" ]; then
    echo "$game contains CGAL or GMP code (link halvane_engine_geometry into the tools only), e.g.:"
    printf '%s\n' "$gpl_symbols"
    exit 1
fi
echo "$game links no CGAL, GMP or MPFR"
