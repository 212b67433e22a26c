#!/bin/sh
# Annotates a short game as HTML with the real program, and photographs the page in a headless
# browser, so that the board images can be seen as a reader of the file sees them.
#   bench/annotated_boards.sh [picture.png]        (default annotated-boards.png)
set -eu
picture=$(realpath "${1:-annotated-boards.png}")
cd "$(dirname "$0")/.."
cmake --preset native >/dev/null
cmake --build build/native --target veskar >/dev/null
engine=$PWD/build/native/veskar
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

cp -r assets/bitmaps "$folder/"
cat >"$folder/game.pgn" <<'PGN'
[Event "Boards <&> escapes"]
[White "Anna"]
[Black "Ben"]
[Result "1-0"]

1. e4 e5 2. Qh5 Nc6 3. Bc4 Nf6 4. Qxf7# 1-0
PGN
(cd "$folder" && printf 'annotateh game.pgn b 1 0.5 0.5 2\nquit\n' | "$engine" >/dev/null)
chromium --headless --disable-gpu --no-sandbox --disable-background-networking \
  --window-size=900,1600 --screenshot="$picture" "file://$folder/game.pgn.html" 2>/dev/null
echo "$picture"
