#!/usr/bin/env python3
"""scripts/web-serve.py stays quiet about a browser that hangs up mid-answer, and still tells a
real fault with its traceback."""
import contextlib
import importlib.util
import io
import os
import socket
import struct
import sys
import tempfile
import threading
import unittest

sys.dont_write_bytecode = True   # leave no cache beside the script
_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "web-serve.py")
_spec = importlib.util.spec_from_file_location("web_serve", _path)
web_serve = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(web_serve)


def served(base):
    """A server class like `base` that says when it is done with each request"""
    class Served(base):
        def __init__(self, *args):
            super().__init__(*args)
            self.handled = threading.Event()

        def shutdown_request(self, request):
            super().shutdown_request(request)
            self.handled.set()
    return Served


def hang_up_mid_answer(server_class):
    """What the server writes to stderr when a client asks for a large file and resets at once"""
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "velmoro.html"), "w") as f:
            f.write("<p>page</p>")
        with open(os.path.join(root, "velmoro.wasm"), "wb") as f:
            f.write(bytes(32 << 20))   # more than the sockets' buffers hold
        server = served(server_class)(("127.0.0.1", 0), web_serve.make_handler(os.path.realpath(root)))
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            thread = threading.Thread(target=server.serve_forever, daemon=True)
            thread.start()
            client = socket.create_connection(server.server_address)
            client.sendall(b"GET /velmoro.wasm HTTP/1.1\r\nHost: x\r\n\r\n")
            client.recv(1024)   # the answer has begun
            # Closed with a reset, as a browser drops a connection it no longer wants
            client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            client.close()
            handled = server.handled.wait(10)
            server.shutdown()
            server.server_close()
        return handled, errors.getvalue()


class WebServeTest(unittest.TestCase):
    def test_a_client_that_hangs_up_leaves_no_traceback(self):
        # The fixture does provoke the traceback of a plain threading server ...
        handled, plain = hang_up_mid_answer(web_serve.http.server.ThreadingHTTPServer)
        self.assertTrue(handled)
        self.assertIn("Traceback", plain)
        # ... and the page's server stays quiet about it
        handled, quiet = hang_up_mid_answer(web_serve.Server)
        self.assertTrue(handled)
        self.assertEqual(quiet, "")

    def test_a_real_fault_still_shows_its_traceback(self):
        server = web_serve.Server(("127.0.0.1", 0), web_serve.make_handler(tempfile.gettempdir()))
        errors = io.StringIO()
        try:
            with contextlib.redirect_stderr(errors):
                try:
                    raise KeyError("no such header")
                except KeyError:
                    server.handle_error(None, ("127.0.0.1", 1))
        finally:
            server.server_close()
        self.assertIn("Traceback", errors.getvalue())
        self.assertIn("KeyError", errors.getvalue())


if __name__ == "__main__":
    unittest.main()
