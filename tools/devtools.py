"""The page's tools' one way to a browser and a server (tools/snapshot-web,
tools/serve-page, bench/web): a folder served on the loopback address alone,
on a port the system picks, with the types a page's files need; and a
headless Chromium of the caller's own driven over the DevTools protocol on a
pipe (commands on its descriptor 3, answers on 4, each JSON ended by a NUL),
its profile, home and XDG folders in a folder of its own, removed after, and
every name but the loopback address resolving to nothing."""
import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import tempfile
import threading

ROOT = pathlib.Path(__file__).resolve().parent.parent


def built_page():
    """The page's folder as ./run web or ./test built it; None where neither has."""
    return next((p for p in (ROOT / "build-web-release/app", ROOT / "build-web/app") if (p / "skelmira.wasm").exists()),
                None)


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


def server(folder):
    """A server of folder on 127.0.0.1 (not yet serving): its port is server_address[1]."""
    return http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(QuietHandler, directory=str(folder)))


def serve_in_background(folder):
    s = server(folder)
    threading.Thread(target=s.serve_forever, daemon=True).start()
    return s


class Browser:
    def __init__(self, prefix):
        self.home = tempfile.mkdtemp(prefix=prefix, dir=ROOT / "build-web")
        commands_r, self._commands = os.pipe()
        self._answers, answers_w = os.pipe()

        def pipes():
            # Python's pipes are closed on exec, and dup2 onto the same
            # number (the pipe at 3 already, where nothing else is open)
            # leaves that so: Chromium would start without its commands.
            os.set_inheritable(commands_r, True)
            os.dup2(commands_r, 3)
            os.dup2(answers_w, 4)

        env = {**os.environ, "HOME": self.home, "XDG_CONFIG_HOME": f"{self.home}/config",
               "XDG_CACHE_HOME": f"{self.home}/cache", "DBUS_SESSION_BUS_ADDRESS": "disabled:"}
        # close_fds=False: what pipes() puts at 3 and 4 would be closed after it.
        self._process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
             f"--user-data-dir={self.home}/profile", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
             "--window-size=1024,768", "about:blank"],
            close_fds=False, preexec_fn=pipes, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_r)
        os.close(answers_w)
        self._buffer, self._last = b"", 0

    def call(self, method, params=None, session=None):
        """method's result; events that come meanwhile are dropped."""
        self._last += 1
        message = {"id": self._last, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self._buffer:
                self._buffer += os.read(self._answers, 1 << 16)
            text, self._buffer = self._buffer.split(b"\0", 1)
            answer = json.loads(text)
            if answer.get("id") == self._last:
                return answer.get("result", {})

    def evaluate(self, expression, session):
        return self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                         session)["result"].get("value")

    def tab(self):
        """A new tab's target and session."""
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        return target, self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]

    def close(self):
        self._process.kill()
        self._process.wait()
        shutil.rmtree(self.home, ignore_errors=True)
