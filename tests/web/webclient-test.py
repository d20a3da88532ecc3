#!/usr/bin/env python3
"""The page's WebClient (the browser's fetch) in headless Chromium, against a local server whose
routes answer slowly, too much, with an error or with the form they were sent: each answer as
the game takes it, the limits and the cancellation of the desktop's client kept.

usage: webclient-test.py PAGE_TESTS_FOLDER"""
import http.server
import os
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402


def make_handler(root):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def answer(self, status, body, headers=()):
            self.send_response(status)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            try:
                self.wfile.write(body)
            except (BrokenPipeError, ConnectionResetError):
                pass  # a cancelled or timed-out request went away first

        def do_GET(self):
            url = urllib.parse.urlparse(self.path)
            query = urllib.parse.parse_qs(url.query)
            if url.path == "/ok":
                return self.answer(200, b"hello", [("X-Mirello", "yes")])
            if url.path == "/missing":
                return self.answer(404, b"no such page")
            if url.path == "/slow":
                time.sleep(int(query["ms"][0]) / 1000)
                return self.answer(200, b"late")
            if url.path == "/big":
                size = int(query["bytes"][0])
                if "chunked" in query:
                    # No length said before the body: the client counts as the bytes come.
                    self.send_response(200)
                    self.send_header("Transfer-Encoding", "chunked")
                    self.end_headers()
                    try:
                        for _ in range(size // 1000):
                            self.wfile.write(b"3E8\r\n" + b"x" * 1000 + b"\r\n")
                            self.wfile.flush()
                            time.sleep(0.01)
                        self.wfile.write(b"0\r\n\r\n")
                    except (BrokenPipeError, ConnectionResetError):
                        pass  # the client stopped at its limit
                    return
                return self.answer(200, b"x" * size)
            name = url.path.lstrip("/") or "index.html"
            path = os.path.join(root, name)
            if "/" in name or not os.path.isfile(path):
                return self.answer(404, b"")
            types = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm"}
            with open(path, "rb") as f:
                self.answer(200, f.read(), [("Content-Type", types.get(os.path.splitext(name)[1], "text/plain"))])

        def do_POST(self):
            length = int(self.headers.get("Content-Length", 0))
            body = self.rfile.read(length)
            self.answer(200, self.headers.get("Content-Type", "").encode() + b"|" + body)

    return Handler


failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)


def main():
    root = sys.argv[1]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), make_handler(root))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    browser = cdp.Browser()
    try:
        browser.navigate(f"http://127.0.0.1:{server.server_address[1]}/")
        r = browser.wait_for("window.webclientResults", 30, "the answers")
        later = browser.wait_for("window.webclientLater", 10, "the look after the cancellation")
    except AssertionError:
        print("\n".join(browser.console[-20:]), file=sys.stderr)
        raise
    finally:
        errors = [line for line in browser.console if line.startswith("exception")]
        browser.close()
        server.shutdown()
    ok = r["ok"]
    check(ok["failure"] == "None" and ok["status"] == 200 and ok["body"] == "hello", "a plain GET is answered")
    check(ok["header"] == "yes", "its headers are read by name, in any case")
    missing = r["missing"]
    check(missing["failure"] == "HttpError" and missing["status"] == 404 and missing["body"] == "no such page",
          "a 404 is an HTTP error that keeps its body")
    check(r["tooLarge"]["failure"] == "TooLarge" and r["tooLarge"]["body"] == "",
          "a body over the limit is refused, its length said before it")
    check(r["tooLargeUnannounced"]["failure"] == "TooLarge", "a body over the limit is refused, its length unsaid")
    check(r["timeout"]["failure"] == "Timeout", "no answer within the request's time is a timeout")
    check(r["badUrl"]["failure"] == "BadUrl" and not r["badUrl"]["sameFrame"],
          "an address that is not http or https is refused, on a later frame")
    check(r["form"]["failure"] == "None" and
          r["form"]["body"] == "application/x-www-form-urlencoded|a=1&b=x%20y%26z",
          "a form is posted URL-encoded, in its order")
    check(all(not c["sameFrame"] for c in r.values() if isinstance(c, dict)), "no answer comes in the frame that asked")
    check(r["cancelledPendingBefore"] and not r["cancelledPendingAfter"], "a cancelled request is no longer pending")
    check(not later["cancelledRan"], "a cancelled request's callback never runs")
    check(r["activeAtEnd"] == 0 and later["activeLater"] == 0, "no transfer is left running")
    check(not errors, "no uncaught exception in the page" + "".join("\n      " + e[:300] for e in errors))
    if failures:
        print(f"{len(failures)} failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
