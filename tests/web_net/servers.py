"""The servers of the browser HTTP test, on free loopback ports: the page's own origin (static
files from a folder) and a helper origin that misbehaves in the ways the client must survive.
Prints "PAGE_PORT HELPER_PORT CLOSED_PORT" once they listen; runs until killed."""
import socket
import sys
import threading
import time
from functools import partial
from http.server import BaseHTTPRequestHandler, SimpleHTTPRequestHandler, ThreadingHTTPServer

CAP = 64 * 1024


class Helper(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, status, body, cors=True, pieces=1, pause=0.0):
        self.send_response(status)
        if cors:
            self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        size = len(body) // pieces
        try:
            for i in range(pieces):
                self.wfile.write(body[i * size:] if i == pieces - 1 else body[i * size:(i + 1) * size])
                self.wfile.flush()
                time.sleep(pause)
        except OSError:
            pass  # the client stopped reading, as it should past the cap

    def do_GET(self):
        routes = {
            "/500": lambda: self.answer(500, b'{"code":500}'),
            "/nocors": lambda: self.answer(
                200, b'{"data":{"resultObject":[{"username":"Hidden"}]}}', cors=False),
            "/cap": lambda: self.answer(200, b"x" * CAP),
            "/huge": lambda: self.answer(200, b" " * (200 * 1024)),
            "/hugeslow": lambda: self.answer(200, b" " * (400 * 1024), pieces=40, pause=0.05),
            "/slow": lambda: (time.sleep(2.0), self.answer(200, b'{"late":true}')),
        }
        routes.get(self.path, lambda: self.answer(404, b"{}"))()


def serve(handler):
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def closed_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Quiet(SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


page = serve(partial(Quiet, directory=sys.argv[1]))
helper = serve(Helper)
print(page, helper, closed_port(), flush=True)
threading.Event().wait()
