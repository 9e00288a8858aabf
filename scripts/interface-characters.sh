#!/usr/bin/env bash
# Writes src/app/InterfaceCharacters.cpp: the Han characters of the application's own texts, which
# the main loop loads in its idle time after the launch. Run it after changing the screens' texts.
set -euo pipefail
cd "$(dirname "$0")/.."
out=src/app/InterfaceCharacters.cpp
characters=$(find src -name '*.cpp' -o -name '*.h' | grep -v "^$out\$" | sort | xargs cat |
    LC_ALL=C.UTF-8 grep -oP '\p{Han}' | LC_ALL=C.UTF-8 sort -u | tr -d '\n')
{
    echo '// Written by scripts/interface-characters.sh from the texts in src/: do not edit by hand.'
    echo '#include "app/InterfaceCharacters.h"'
    echo
    echo '#include "ui/DesignSpace.h"'
    echo
    echo 'std::vector<UIFont> InterfaceCharacters::fonts()'
    echo '{'
    echo '    std::vector<UIFont> fonts;'
    echo '    for (const double size : {14, 15, 12, 16})'
    echo '        fonts.push_back(UIFont::systemFontOfSize(DesignSpace::fontSize(size)));'
    echo '    return fonts;'
    echo '}'
    echo
    echo 'const char* InterfaceCharacters::text()'
    echo '{'
    echo '    return'
    printf '%s' "$characters" | LC_ALL=C.UTF-8 grep -oP '.{1,40}' | sed 's/.*/        "&"/;$s/$/;/'
    echo '}'
} > "$out"
clang-format -i --style=file "$out"
