#!/usr/bin/env python3
"""A small HTTP server for the download tests, on 127.0.0.1 only.

Serves the files of --root with ETag, Last-Modified, conditional requests
(304), ranges (206, If-Range, 416), and faults chosen by the path:

  /files/NAME            the file, normally
  /drop/N/NAME           the first N requests for this path break off half-way
  /stall/NAME            half the body, then nothing more (the client must give up)
  /slow/NAME             the body in small pieces with short pauses
  /norange/NAME          ignores Range: always the whole file (200)
  /plain/NAME            no ETag and no Last-Modified
  /status/CODE/NAME      answers with that status (404, 403, 503, ...)
  /redirect-html/NAME    redirects to /page.html, an HTML page (as a wrong
                         address does on the FCC's site)

It binds port 0 and prints the port on the first line of its output. Each
request is appended to --log as one line:
  METHOD PATH range=... if-range=... if-none-match=... if-modified-since=...
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import socket
import sys
import threading
import time

ARGS = None
COUNTS = {}
COUNTS_LOCK = threading.Lock()
LOG_LOCK = threading.Lock()


def etag_of(data):
    return '"' + hashlib.sha1(data).hexdigest()[:16] + '"'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def log_request_line(self):
        h = self.headers
        line = "%s %s range=%s if-range=%s if-none-match=%s if-modified-since=%s\n" % (
            self.command, self.path, h.get("Range", ""), h.get("If-Range", ""),
            h.get("If-None-Match", ""), h.get("If-Modified-Since", ""))
        with LOG_LOCK, open(ARGS.log, "a") as f:
            f.write(line)

    def send_simple(self, code, body=b"", content_type="text/plain", extra=None):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.close_connection = True

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        if ARGS.log:
            self.log_request_line()
        parts = self.path.lstrip("/").split("/")
        mode = parts[0]
        if mode == "page.html":
            return self.send_simple(200, b"<html><body>The page you asked for is gone.</body></html>",
                                    "text/html; charset=utf-8")
        if mode == "redirect-html":
            return self.send_simple(302, b"", extra={"Location": "/page.html"})
        if mode == "status":
            return self.send_simple(int(parts[1]), b"<html>error</html>", "text/html")
        drops = 0
        if mode == "drop":
            drops = int(parts[1])
            name = parts[2]
        else:
            name = parts[1] if len(parts) > 1 else ""
        path = os.path.join(ARGS.root, name)
        if not name or not os.path.isfile(path):
            return self.send_simple(404, b"not found")
        with open(path, "rb") as f:
            data = f.read()
        mtime = int(os.stat(path).st_mtime)
        etag = etag_of(data)
        last_modified = email.utils.formatdate(mtime, usegmt=True)
        validators = {} if mode == "plain" else {"ETag": etag, "Last-Modified": last_modified}

        if mode != "plain":
            inm = self.headers.get("If-None-Match")
            ims = self.headers.get("If-Modified-Since")
            if inm is not None:
                if inm == etag:
                    return self.send_simple(304, extra=validators)
            elif ims is not None:
                try:
                    since = email.utils.parsedate_to_datetime(ims).timestamp()
                    if mtime <= since:
                        return self.send_simple(304, extra=validators)
                except (TypeError, ValueError):
                    pass

        start, end = 0, len(data) - 1
        partial = False
        rng = self.headers.get("Range")
        if_range = self.headers.get("If-Range")
        if rng and mode != "norange" and (if_range is None or if_range in (etag, last_modified)):
            byte_range = rng.split("=", 1)[1]
            first, _, last = byte_range.partition("-")
            start = int(first)
            if last:
                end = min(int(last), len(data) - 1)
            if start >= len(data):
                return self.send_simple(416, extra={"Content-Range": "bytes */%d" % len(data)})
            partial = True
        body = data[start:end + 1]

        self.send_response(206 if partial else 200)
        self.send_header("Content-Type", "application/zip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Connection", "close")
        if partial:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, len(data)))
        for k, v in validators.items():
            self.send_header(k, v)
        self.end_headers()
        self.close_connection = True
        if self.command == "HEAD":
            return

        if mode == "drop":
            with COUNTS_LOCK:
                seen = COUNTS.get(self.path, 0)
                COUNTS[self.path] = seen + 1
            if seen < drops:
                self.wfile.write(body[:len(body) // 2])
                self.wfile.flush()
                try:
                    self.connection.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                return
        if mode == "stall":
            self.wfile.write(body[:len(body) // 2])
            self.wfile.flush()
            deadline = time.monotonic() + 60
            while time.monotonic() < deadline:
                time.sleep(0.1)
            return
        if mode == "slow":
            for i in range(0, len(body), 8192):
                self.wfile.write(body[i:i + 8192])
                self.wfile.flush()
                time.sleep(0.01)
            return
        self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A client that hangs up (a cancelled or stalled download) is expected.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--log", default="")
    ARGS = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
