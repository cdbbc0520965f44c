#!/usr/bin/env bash
# messages.sh SOURCE POT: the messages of the programs' sources, as xgettext
# finds them by tr(), trn() and N_(), into POT.
set -euo pipefail
source=$1 pot=$2
cd "$source"
xgettext --from-code=UTF-8 --language=C++ --keyword=tr --keyword=trn:1,2 --keyword=N_ --no-wrap \
    --package-name=cryptolab --omit-header -o "$pot" \
    $(find $(awk '/^[a-z]/ { print $1 }' cmake/layers.txt) -maxdepth 1 -name '*.cpp' -o -name '*.h' | sort)
