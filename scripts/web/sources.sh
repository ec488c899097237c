# Sourced by web.sh: fetches and unpacks the Debian source packages of the browser build's
# libraries into $WEB_DEPS/src, once.
#
# apt-get source needs deb-src entries, which this machine's apt configuration need not have.
# They are made here, in a private apt configuration under $WEB_DEPS/apt, from the machine's own
# deb entries (same archives, same keys); the machine's configuration is only read, never changed.

# The Debian source packages, and the folder each unpacks to (a glob: the version varies).
WEB_SOURCE_PACKAGES=(libsdl2 bullet imgui)

web_apt() {
  local apt="$WEB_DEPS/apt"
  apt-get \
    -o Dir::Etc::SourceList="$apt/sources.list" \
    -o Dir::Etc::SourceParts="$apt/sources.list.d" \
    -o Dir::State::Lists="$apt/lists" \
    -o Dir::Cache="$apt/cache" \
    -o Debug::NoLocking=1 \
    -o APT::Sandbox::User=root \
    "$@"
}

# Writes deb-src twins of the machine's enabled deb entries (one-line and deb822 formats).
web_apt_configure() {
  local apt="$WEB_DEPS/apt"
  rm -rf "$apt/sources.list.d"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  : >"$apt/sources.list"
  if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt/sources.list"
  fi
  local f n=0
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    n=$((n + 1))
    case "$f" in
      *.sources)
        # Types: deb [deb-src]  ->  Types: deb-src
        sed -E 's/^(Types:).*/\1 deb-src/' "$f" >"$apt/sources.list.d/$n.sources" ;;
      *.list)
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt/sources.list.d/$n.list" ;;
    esac
  done
}

# web_fetch_sources: leaves one unpacked tree per package under $WEB_DEPS/src.
web_fetch_sources() {
  local src="$WEB_DEPS/src" pkg missing=()
  mkdir -p "$src"
  for pkg in "${WEB_SOURCE_PACKAGES[@]}"; do
    [[ -f "$src/.$pkg.unpacked" ]] || missing+=("$pkg")
  done
  ((${#missing[@]} == 0)) && { echo "sources: all unpacked in $src"; return 0; }
  web_apt_configure
  echo "sources: reading the deb-src indexes (private apt configuration in $WEB_DEPS/apt)"
  web_apt -q update >"$WEB_DEPS/apt/update.log" 2>&1 || {
    cat "$WEB_DEPS/apt/update.log" >&2
    echo "sources: apt-get update of the deb-src entries failed" >&2
    return 1
  }
  for pkg in "${missing[@]}"; do
    echo "sources: apt-get source $pkg"
    local dir="$src/$pkg"
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && web_apt -q source "$pkg") >"$dir.log" 2>&1 || {
      cat "$dir.log" >&2
      echo "sources: apt-get source $pkg failed" >&2
      return 1
    }
    touch "$src/.$pkg.unpacked"
  done
}

# web_source_tree PKG: the unpacked tree of PKG (the one folder that apt-get source made).
web_source_tree() {
  local d
  for d in "$WEB_DEPS/src/$1"/*/; do
    [[ -d "$d" ]] && { echo "${d%/}"; return 0; }
  done
  echo "sources: no unpacked tree for $1 under $WEB_DEPS/src/$1" >&2
  return 1
}
