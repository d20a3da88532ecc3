#!/usr/bin/env python3
"""A local static server of the web page, on the loopback only: each file gzip-compressed when the
browser accepts it (as a real host would serve it), compressed once and kept."""
import gzip
import http.server
import os
import sys
import threading

MIME = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
        ".data": "application/octet-stream", ".png": "image/png"}


def make_handler(root):
    cache = {}
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_GET(self):
            name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
            # Only the page's own files, never a path out of its folder.
            if "/" in name or name.startswith(".") or name not in os.listdir(root):
                self.send_error(404)
                return
            path = os.path.join(root, name)
            stamp = os.stat(path).st_mtime_ns
            with lock:
                entry = cache.get(name)
                if not entry or entry[0] != stamp:
                    with open(path, "rb") as f:
                        raw = f.read()
                    entry = (stamp, raw, gzip.compress(raw, 6))
                    cache[name] = entry
            _, raw, packed = entry
            use_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
            body = packed if use_gzip else raw
            self.send_response(200)
            self.send_header("Content-Type", MIME.get(os.path.splitext(name)[1], "application/octet-stream"))
            if use_gzip:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            self.wfile.write(body)

    return Handler


def serve(root, port):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), make_handler(root))
    return server


if __name__ == "__main__":
    root = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8765
    server = serve(root, port)
    print(f"serving {root} at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    server.serve_forever()
