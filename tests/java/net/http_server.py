#!/usr/bin/env python3
"""The HTTP server of HttpGet: /hello answers 200 (with a Last-Modified date), /missing 404, /move a
302 to /hello, POST /echo 200 with the request body reversed, /quit ends
the server."""
import http.server
import sys
import threading


class Handler(http.server.BaseHTTPRequestHandler):
    def reply(self, code, body, extra=None):
        self.send_response(code)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/hello":
            self.reply(200, b"hello from python\n",
                       {"Last-Modified": "Tue, 15 Nov 1994 12:45:26 GMT"})
        elif self.path == "/move":
            self.reply(302, b"moved\n", {"Location": "/hello"})
        elif self.path == "/quit":
            self.reply(200, b"bye\n")
            threading.Thread(target=self.server.shutdown).start()
        else:
            self.reply(404, b"no such page\n")

    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(n)
        kind = self.headers.get("Content-Type", "")
        self.reply(200, b"got " + kind.encode() + b": " + body[::-1])

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
sys.exit(0)
