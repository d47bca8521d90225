#!/usr/bin/env python3
"""The HTTP server of HttpConnector:
  GET /hello       200, "hello from python\\n", with an X-Count header
  GET /move        302 to /hello (the client must not follow it)
  GET /headers     200, the request's X-Test header and User-Agent presence
  HEAD /hello      200 with the length of /hello and no body
  POST /echo       200, the Content-Type and the body reversed
  POST /record     200, the body is kept
  GET /last        200, the body /record kept
  GET /quit        200, then the server ends
  anything else    404, "no such page\\n"
A request whose path has a query keeps it out of the routing."""
import http.server
import sys
import threading

HELLO = b"hello from python\n"
recorded = [b"nothing"]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def reply(self, code, body, extra=None, send_body=True):
        self.send_response(code)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.send_header("Connection", "close")
        self.end_headers()
        if send_body:
            self.wfile.write(body)

    def route(self):
        return self.path.split("?")[0]

    def do_GET(self):
        path = self.route()
        if path == "/hello":
            self.reply(200, HELLO, {"X-Count": "42", "Last-Modified": "Sun, 06 Nov 1994 08:49:37 GMT",
                                     "Expires": "Sunday, 06-Nov-94 08:49:37 GMT", "X-Bad-Date": "soon"})
        elif path == "/move":
            self.reply(302, b"moved\n", {"Location": "/hello"})
        elif path == "/headers":
            body = "x-test=%s agent=%s query=%s\n" % (self.headers.get("X-Test"),
                                                      self.headers.get("User-Agent") is not None,
                                                      self.path.partition("?")[2])
            self.reply(200, body.encode())
        elif path == "/last":
            self.reply(200, recorded[0])
        elif path == "/quit":
            self.reply(200, b"bye\n")
            threading.Thread(target=self.server.shutdown).start()
        else:
            self.reply(404, b"no such page\n")

    def do_HEAD(self):
        if self.route() == "/hello":
            self.reply(200, HELLO, send_body=False)
        else:
            self.reply(404, b"no such page\n", send_body=False)

    def do_POST(self):
        n = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(n)
        kind = self.headers.get("Content-Type", "")
        if self.route() == "/echo":
            self.reply(200, b"got " + kind.encode() + b": " + body[::-1])
        elif self.route() == "/record":
            recorded[0] = body
            self.reply(200, b"kept\n")
        else:
            self.reply(404, b"no such page\n")

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
sys.exit(0)
