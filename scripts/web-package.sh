#!/usr/bin/env bash
# The page's last steps after the browser build has linked build/web/velmoro.{html,js,wasm,data}:
# the app icons (painted by the desktop build's velmoro_icons), the manifest, the service worker
# stamped with this build's id, every file precompressed (.gz, and .br where Python's brotli is
# there) for scripts/web-serve.py, and the page's weight as stored and as sent.
# Usage: web-package.sh ICON_TOOL   (run from the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/web
icons=$1
"$icons" "$out"
cp web/velmoro.webmanifest "$out/"
build=$(cat "$out"/velmoro.html "$out"/velmoro.js "$out"/velmoro.wasm "$out"/velmoro.data web/sw.js | sha256sum | cut -c1-12)
sed "s/@BUILD@/$build/" web/sw.js >"$out/sw.js"
files=(velmoro.html velmoro.js velmoro.wasm velmoro.data velmoro.webmanifest sw.js)
/usr/bin/python3 - "$out" "${files[@]}" <<'PY'
import gzip, os, sys
try:
    import brotli
except ImportError:
    brotli = None
out, names = sys.argv[1], sys.argv[2:]
page = ("velmoro.html", "velmoro.js", "velmoro.wasm", "velmoro.data")
stored = sent = 0
for name in names:
    path = os.path.join(out, name)
    data = open(path, "rb").read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, 9, mtime=0))
    smallest = os.path.getsize(path + ".gz")
    if brotli:
        with open(path + ".br", "wb") as f:
            f.write(brotli.compress(data, quality=11))
        smallest = min(smallest, os.path.getsize(path + ".br"))
    elif os.path.exists(path + ".br"):
        os.remove(path + ".br")
    if name in page:
        stored += len(data)
        sent += smallest
print("web: build/web/velmoro.html, page weight %.2f MiB, %.2f MiB as sent (%s)" %
      (stored / 1048576, sent / 1048576, "brotli" if brotli else "gzip"))
PY
