#!/usr/bin/env bash
# Fails, naming the file and the include, when a file under src/ includes a
# header of a layer above its own. The layers, top to bottom:
#   app, frontend, race, gfx | audio (side by side), state, platform
# A layer may include its own headers and those of the layers below it; gfx
# and audio do not include each other.
set -uo pipefail
src="${1:?usage: check_includes.sh SRC_DIR}"

rank() {
  case "$1" in
    platform) echo 0 ;; state) echo 1 ;; gfx | audio) echo 2 ;;
    race) echo 3 ;; frontend) echo 4 ;; app) echo 5 ;; *) echo -1 ;;
  esac
}

bad=0
while IFS= read -r -d '' file; do
  rel="${file#"$src"/}"
  layer="${rel%%/*}"
  [ "$layer" = "$rel" ] && layer=""   # a file outside every layer's folder
  own="$(rank "$layer")"
  if [ "$own" -lt 0 ]; then
    echo "$rel: not in any layer (platform, state, gfx, audio, race, frontend, app)"
    bad=1
    continue
  fi
  while IFS=: read -r line include; do
    target="${include%%/*}"
    [ "$target" = "$include" ] && continue   # a header without a folder is a library's
    other="$(rank "$target")"
    [ "$other" -lt 0 ] && continue
    if [ "$other" -gt "$own" ] || { [ "$other" -eq "$own" ] && [ "$target" != "$layer" ]; }; then
      echo "$rel:$line: includes \"$include\" of layer $target, which $layer may not use"
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

[ "$bad" -eq 0 ] && echo "every include points downward"
exit "$bad"
