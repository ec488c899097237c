#!/usr/bin/env bash
# Checks from the #include lines that the source tree keeps its layers:
#   - dependencies point one way, app -> view -> game -> engine: src/engine includes no game/,
#     view/ or app (runner/) header, src/game no view/ or app header, src/view no app header;
#   - SDL and OpenGL headers appear in src/view only;
#   - no folder of src/game includes another that includes it back, directly or round a loop.
#
#   scripts/check_layers.sh [ROOT]    ROOT: a tree with src/ (and app/); default this repository
#
# Prints one line for each fault (file and line, or the folders of a loop) and exits 1 when there
# is any, 0 when the layers hold, 2 when ROOT is not a source tree. Tests and benchmarks are not
# layers of their own: they may include whatever they exercise. CTest runs this on the tree, and
# tests/scripts/check_layers_test.sh runs it on the fixtures in tests/data/layers/.
set -euo pipefail

if (($# > 1)); then
  echo "usage: scripts/check_layers.sh [ROOT]" >&2
  exit 2
fi
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
if [[ ! -d "$root/src" ]]; then
  echo "check_layers: $root has no src/ folder to check" >&2
  exit 2
fi
cd "$root"

folders=(src)
[[ -d app ]] && folders+=(app)
# Sorted, so that the faults come out in the same order on every machine.
mapfile -t files < <(find "${folders[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.cpp' \) |
  LC_ALL=C sort)
if ((${#files[@]} == 0)); then
  echo "check_layers: no source files under $root/src" >&2
  exit 2
fi

# Plain POSIX awk (Debian's default is mawk): no gawk extensions.
awk '
BEGIN {
  # The layers, lowest first, and the first path component by which an include names each one.
  rank["engine"] = 0; rank["game"] = 1; rank["view"] = 2; rank["app"] = 3
  named["engine"] = "engine"; named["game"] = "game"; named["view"] = "view"
  named["runner"] = "app"; named["app"] = "app"
  faults = 0; nodes = 0
}

function fault(text) { print text; ++faults }

# The layer a file belongs to, from its path; "" for a folder of src/ that has no layer.
function layer_of(path) {
  if (path ~ /^src\/engine\//) return "engine"
  if (path ~ /^src\/game\//) return "game"
  if (path ~ /^src\/view\//) return "view"
  if (path ~ /^app\//) return "app"
  return ""
}

# The folder of src/game that a path below it (src/game/army/x.h, game/army/x.h) is in.
function game_folder(rest) {
  if (index(rest, "/") == 0) return "(src/game itself)"
  return substr(rest, 1, index(rest, "/") - 1)
}

function node(name) {
  if (!(name in id)) { id[name] = ++nodes; label[nodes] = name }
  return id[name]
}

FNR == 1 {
  layer = layer_of(FILENAME)
  folder = ""
  if (layer == "") {
    top = FILENAME; sub(/^src\//, "", top); sub(/\/.*/, "", top)
    if (!(top in unknown)) {
      unknown[top] = 1
      fault("src/" top ": no layer is known for this folder (give it one in scripts/check_layers.sh)")
    }
  } else if (layer == "game") {
    folder = game_folder(substr(FILENAME, length("src/game/") + 1))
    node(folder)
  }
}

/^[ \t]*#[ \t]*include[ \t]*["<]/ {
  if (layer == "") next
  quoted = match($0, /"[^"]+"/)
  if (!quoted && !match($0, /<[^>]+>/)) next
  header = substr($0, RSTART + 1, RLENGTH - 2)
  where = FILENAME ":" FNR

  if (layer != "view" && header ~ /^(SDL|SDL2\/|epoxy\/|GL\/|GLES[0-9]*\/|EGL\/|glad\/)/)
    fault(where ": " header " outside src/view (SDL and OpenGL stay in the window)")

  if (!quoted || index(header, "/") == 0) next
  first = substr(header, 1, index(header, "/") - 1)
  if (!(first in named)) next
  target = named[first]
  if (rank[target] > rank[layer])
    fault(where ": " layer " code includes " header " (dependencies point one way: app -> view -> game -> engine)")

  if (layer == "game" && target == "game") {
    to = game_folder(substr(header, length("game/") + 1))
    if (to != folder) {
      a = node(folder); b = node(to)
      if (!((a, b) in edge)) { edge[a, b] = 1; example[a, b] = where " includes " header }
    }
  }
}

END {
  # Which folder reaches which, through any chain of includes (Floyd-Warshall on a few nodes).
  for (i = 1; i <= nodes; ++i)
    for (j = 1; j <= nodes; ++j) reach[i, j] = ((i, j) in edge)
  for (k = 1; k <= nodes; ++k)
    for (i = 1; i <= nodes; ++i)
      if (reach[i, k])
        for (j = 1; j <= nodes; ++j)
          if (reach[k, j]) reach[i, j] = 1
  # Folders that reach each other form one loop; report each loop once, with its includes.
  for (i = 1; i <= nodes; ++i) {
    if (i in looped || !reach[i, i]) continue
    members = label[i]; looped[i] = 1
    for (j = i + 1; j <= nodes; ++j)
      if (reach[i, j] && reach[j, i]) { members = members ", " label[j]; looped[j] = 1; loop_of[j] = i }
    loop_of[i] = i
    fault("src/game folders include each other: " members)
    for (a = 1; a <= nodes; ++a)
      for (b = 1; b <= nodes; ++b)
        if ((a, b) in edge && loop_of[a] == i && loop_of[b] == i && a in looped && b in looped)
          print "  " label[a] " -> " label[b] ": " example[a, b]
  }

  if (faults > 0) {
    print "check_layers: " faults " fault(s) in " NR_FILES " files"
    exit 1
  }
  print "check_layers: the layers hold (" NR_FILES " files)"
}
' NR_FILES="${#files[@]}" "${files[@]}"
