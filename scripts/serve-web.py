#!/usr/bin/python3
"""Serves the built web page as a phone gets it from a deployment: on 127.0.0.1 only, WebAssembly
as application/wasm, the manifest as application/manifest+json, and a file's compressed copy
beside it (NAME.br, else NAME.gz, made by scripts/web.sh) to a browser that takes that encoding.
The page, its worker and the settings are revalidated on every load; the offline worker keeps
the rest.

  serve-web.py DIR [PORT]     (PORT 8080 by default; 0 takes a free one and prints it)
"""
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".js": "text/javascript", ".json": "application/json", ".mp3": "audio/mpeg",
         ".png": "image/png", ".html": "text/html; charset=utf-8"}
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        accepted = [e.strip().split(";")[0] for e in self.headers.get("Accept-Encoding", "").split(",")]
        if os.path.isfile(path):
            for encoding, suffix in ENCODINGS:
                packed = path + suffix
                # A copy older than its file is stale (web.sh gives each copy its file's time).
                if encoding in accepted and os.path.isfile(packed) and \
                        os.path.getmtime(packed) >= os.path.getmtime(path):
                    return self.send_file(packed, self.guess_type(path), encoding)
        return super().send_head()

    def send_file(self, packed, content_type, encoding):
        f = open(packed, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(size))
        self.end_headers()
        return f

    def end_headers(self):
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def serve(directory, port=0, handler=PageHandler):
    """A threading server of DIR on 127.0.0.1:PORT, not yet running."""
    return http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(handler, directory=directory))


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    server = serve(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 8080)
    print("serve-web: serving %s on http://127.0.0.1:%d (Ctrl-C stops)" % (sys.argv[1], server.server_address[1]),
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
