#!/usr/bin/env bash
# Writes src/app/InterfaceCharacterList.h: the Han characters of the application's own texts, which
# the main loop loads in its idle time after the launch. Run it after changing the screens' texts.
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/app/InterfaceCharacterList.h
characters=$(find src -name '*.cpp' -o -name '*.h' | grep -v "^$out\$" | sort | xargs cat |
    LC_ALL=C.UTF-8 grep -oP '\p{Han}' | LC_ALL=C.UTF-8 sort -u | tr -d '\n')
{
    echo '// Written by scripts/interface-characters.sh from the texts in src/: do not edit by hand.'
    echo '#pragma once'
    echo
    echo 'inline constexpr const char kInterfaceCharacterList[] ='
    printf '%s' "$characters" | LC_ALL=C.UTF-8 grep -oP '.{1,40}' | sed 's/.*/    "&"/;$s/$/;/'
} > "$out"
clang-format -i --style=file "$out"
