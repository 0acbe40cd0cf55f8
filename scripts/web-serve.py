#!/usr/bin/env python3
"""Serves the browser build (build/web) as `make web-serve` does, and for the page test.

Each file goes out precompressed where the browser takes it (FILE.br, else FILE.gz, written by
`make web`), with its type, an ETag and `Cache-Control: no-cache`: the browser keeps what it has
and asks each time whether it is still current (a 304 costs no body), so a new build is never
mixed with parts of the last one. The service worker keeps its own copy for offline starts.

Usage: web-serve.py DIR [--host H] [--port P]   (port 0: any free port; the address is printed)
"""
import argparse
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def make_handler(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):  # quiet: a page loads many files
            pass

        def do_HEAD(self):
            self.send(body=False)

        def do_GET(self):
            self.send(body=True)

        def send(self, body):
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
            if path.endswith("/"):
                path += "velmoro.html"
            file = os.path.realpath(os.path.join(root, path.lstrip("/")))
            ext = os.path.splitext(file)[1]
            if not file.startswith(root + os.sep) or not os.path.isfile(file) or ext in (".br", ".gz"):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
            chosen, encoding = file, None
            for name, suffix in ENCODINGS:
                # A compressed copy older than the file is from an earlier build: never sent
                if name in accepted and os.path.isfile(file + suffix) and \
                        os.path.getmtime(file + suffix) >= os.path.getmtime(file):
                    chosen, encoding = file + suffix, name
                    break
            st = os.stat(chosen)
            etag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, "-" + encoding if encoding else "")
            common = [("Cache-Control", "no-cache"), ("ETag", etag), ("Vary", "Accept-Encoding")]
            if self.headers.get("If-None-Match") == etag:
                self.send_response(304)
                for k, v in common:
                    self.send_header(k, v)
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(st.st_size))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            for k, v in common:
                self.send_header(k, v)
            self.end_headers()
            if body:
                with open(chosen, "rb") as f:
                    while chunk := f.read(1 << 16):
                        self.wfile.write(chunk)

    return Handler


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that hangs up mid-answer (a page closed or reloaded, a fetch given up) is no
        # fault of the server: only other errors are told, with their traceback
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError, ConnectionAbortedError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    root = os.path.realpath(args.dir)
    if not os.path.isfile(os.path.join(root, "velmoro.html")):
        sys.exit("web-serve: no page in %s yet; run make web" % root)
    server = Server((args.host, args.port), make_handler(root))
    print("web-serve: http://%s:%d/velmoro.html" % (args.host, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
