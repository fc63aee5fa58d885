#!/usr/bin/python3
"""Serves the page's build directory on 127.0.0.1 (make serve-web)."""
import errno
import functools
import http
import http.server
import re
import sys

# The page reads its whole address, so the server takes a request line as long
# as a browser sends: Chromium's longest address is 2 MiB. The standard handler
# stops at 64 KiB with 414, and the page would never start.
LONGEST_REQUEST_LINE = 2 * 1024 * 1024 + 64


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

    def log_message(self, *args):
        pass

    def handle_one_request(self):
        # The standard handler's own steps, over the longer request line.
        try:
            self.raw_requestline = self.rfile.readline(LONGEST_REQUEST_LINE + 1)
            if len(self.raw_requestline) > LONGEST_REQUEST_LINE:
                self.requestline = self.request_version = self.command = ""
                self.send_error(http.HTTPStatus.REQUEST_URI_TOO_LONG)
                return
            if not self.raw_requestline:
                self.close_connection = True
                return
            if not self.parse_request():
                return
            method = getattr(self, "do_" + self.command, None)
            if method is None:
                self.send_error(http.HTTPStatus.NOT_IMPLEMENTED, "Unsupported method (%r)" % self.command)
                return
            method()
            self.wfile.flush()
        except TimeoutError:
            self.close_connection = True


def server(directory, port=0):
    """A threading server for `directory` on 127.0.0.1; port 0 takes a free one."""
    handler = functools.partial(Handler, directory=directory)
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)


def parse_port(text):
    """The port WEB_PORT names, or None for anything but a whole number from 0 to 65535."""
    if not re.fullmatch("[0-9]{1,5}", text) or int(text) > 65535:
        return None
    return int(text)


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "build-web"
    text = sys.argv[2] if len(sys.argv) > 2 else "8000"
    port = parse_port(text)
    if port is None:
        print(f"WEB_PORT={text} is not a port: give a whole number from 1 to 65535 (0 takes a free one)",
              file=sys.stderr)
        return 2
    try:
        httpd = server(directory, port)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            print(f"Port {port} on 127.0.0.1 is in use: stop what serves there, or choose another port, "
                  f"as in WEB_PORT=8080 make serve-web", file=sys.stderr)
        elif e.errno == errno.EACCES:
            print(f"Port {port} on 127.0.0.1 is not open to this user: choose one from 1024 up, "
                  f"as in WEB_PORT=8080 make serve-web", file=sys.stderr)
        else:
            print(f"Cannot serve on 127.0.0.1 port {port}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"Ondalix is served at http://127.0.0.1:{httpd.server_address[1]}/ (Ctrl-C stops it)", flush=True)
    try:
        httpd.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
