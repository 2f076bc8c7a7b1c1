#!/usr/bin/env python3
"""Serves the web build (build/web/ by default) with the headers that make
the page cross-origin isolated, which WebAssembly threads need.

Usage: scripts/serve-web.py [FOLDER]; PORT (default 8000) and HOST (default
127.0.0.1: only this machine) from the environment. Prints the address once
it listens.
"""
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".html": "text/html; charset=utf-8",
        ".css": "text/css",
        ".txt": "text/plain",
        ".wav": "audio/wav",
        ".bmp": "image/bmp",
        ".webmanifest": "application/manifest+json",
        ".png": "image/png",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_message(self, format, *args):
        if os.environ.get("QUORBEL_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), "..", "build", "web"))
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"serve-web.py: no page in {root} (build it: cmake --build --preset web)")
    host = os.environ.get("HOST", "127.0.0.1")
    port = int(os.environ.get("PORT", "8000"))
    handler = functools.partial(Handler, directory=root)
    with http.server.ThreadingHTTPServer((host, port), handler) as server:
        print(f"Serving {root} on http://{host}:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
