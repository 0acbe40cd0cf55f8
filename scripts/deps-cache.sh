# The per-machine library cache shared by scripts/build-web-deps.sh and scripts/build-arm64-deps.sh
# (sourced, not run). The caller sets:
#   me         its name, for messages ("build-web-deps")
#   installer  the script that installs its tools ("scripts/install-web-deps.sh")
#   link_dir   the folder in the clone whose "prefix" links to the cached prefix ("build/web-deps")
#   repo       the clone's root
# and calls deps_cache CACHE_NAME, then (once its key is known) deps_open KEY, which either finds
# the key built (links it and exits 0) or holds the key's lock and sets root, src and prefix.

# The cache folder: $VELMORO_<KIND>_CACHE, else /var/cache/NAME for root, else ~/.cache/NAME
deps_cache() {   # deps_cache NAME OVERRIDE
  if [ -n "${2:-}" ]; then cache=$2
  elif [ "$(id -u)" -eq 0 ]; then cache=/var/cache/$1
  else cache=${XDG_CACHE_HOME:-$HOME/.cache}/$1
  fi
  mkdir -p "$cache"
}

# The version apt-get source would unpack, read from the package lists (nothing is fetched)
source_version() {
  local dsc
  dsc=$(apt-get source --print-uris -qq "$1" 2>/dev/null | awk '$2 ~ /\.dsc$/ && !n++ {print $2}')
  [ -n "$dsc" ] || { echo "$me: no source package $1 (is deb-src enabled? $installer does it)" >&2; exit 1; }
  echo "$dsc"
}

link_prefix() {
  mkdir -p "$repo/$link_dir"
  ln -sfn "$prefix" "$repo/$link_dir/prefix"
}

deps_open() {    # deps_open KEY
  root=$cache/$1
  src=$root/src
  prefix=$root/prefix
  mkdir -p "$root"
  if [ -f "$root/complete" ]; then
    link_prefix
    echo "$me: libraries cached in $root"
    exit 0
  fi
  exec 9>"$root.lock"
  if ! flock -n 9; then
    echo "$me: another build of $root is running; waiting for it"
    flock 9
  fi
  if [ -f "$root/complete" ]; then
    link_prefix
    echo "$me: libraries cached in $root"
    exit 0
  fi
  mkdir -p "$src" "$prefix/lib" "$prefix/include"
}

# The source tree of a Debian source package, unpacked once under $src
source_tree() {
  local pkg=$1 dir
  dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  if [ -z "$dir" ]; then
    (cd "$src" && apt-get source -qq "$pkg" >/dev/null 2>&1) ||
      { echo "$me: apt-get source $pkg failed (is deb-src enabled? $installer does it)" >&2; exit 1; }
    dir=$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | head -n1)
  fi
  echo "$dir"
}

step() {   # step NAME: true when NAME still has to be built
  [ -f "$root/$1.done" ] && return 1
  echo "$me: building $1"
  return 0
}
done_step() { touch "$root/$1.done"; }

# SQLite's amalgamation (sqlite3.c and its headers), generated once from the source package by the
# host's compiler and tclsh; prints the folder it is in, for the target's compiler to build alone
sqlite_amalgamation() {
  local dir gen=$root/build-sqlite-amalgamation
  dir=$(source_tree sqlite3)
  mkdir -p "$gen"
  (cd "$gen" && "$dir/configure" --disable-tcl >"$root/sqlite.log" 2>&1 && make -j "$jobs" sqlite3.c >>"$root/sqlite.log" 2>&1) ||
    { echo "$me: sqlite amalgamation failed; see $root/sqlite.log" >&2; exit 1; }
  echo "$gen"
}
