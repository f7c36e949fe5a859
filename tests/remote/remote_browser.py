#!/usr/bin/python3
"""The remote in a real browser: headless Chromium pairs with the code that `vornella-cli run
--remote 0` prints, and runs lane 1 from the page while the virtual board (vornella-board --text on a
pseudo-terminal pair) shows what reaches the board. Skips (77) when Chromium or Selenium is missing."""

import os
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77


def skip(why):
    print("SKIP: " + why)
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import Select
except ImportError:
    skip("python3-selenium is not installed")

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver") or "/usr/bin/chromedriver"
if not CHROMIUM or not os.path.exists(DRIVER):
    skip("chromium and chromium-driver are not installed")
if not shutil.which("socat"):
    skip("socat is not installed")

CLI = os.environ["VORNELLA_CLI"]
BOARD = os.environ["VORNELLA_BOARD"]


class Reader:
    """Collects a process's output lines on a thread."""

    def __init__(self, stream):
        self.lines = []
        self.lock = threading.Lock()
        threading.Thread(target=self._read, args=(stream,), daemon=True).start()

    def _read(self, stream):
        for raw in iter(stream.readline, b""):
            with self.lock:
                self.lines.append(raw.decode("latin-1").rstrip("\n"))

    def text(self):
        with self.lock:
            return "\n".join(self.lines)

    def count(self):
        with self.lock:
            return len(self.lines)

    def since(self, start):
        with self.lock:
            return self.lines[start:]


def wait_for(what, test, seconds=15):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def lane1_faces(board):
    """Every lane-1 line the board showed, in order."""
    return re.findall(r"^ 1 \|(.*)\|$", board.text(), re.M)


def cli_status(run, start):
    """The lane-1 status words of the run's lines a second since line `start`."""
    return [m.group(1) for l in run.since(start) for m in [re.match(r"^\d+:\d\d:\d\d +1 (\w+)", l)] if m]


class Crowd:
    """WebSockets from many loopback addresses that never send a token, each opened again as soon as
    the remote closes it: more of them than the remote has places for pages."""

    def __init__(self, port, count):
        self.port = port
        self.count = count
        self.stop = False
        self.opened = 0
        self.thread = threading.Thread(target=self._keep_up, daemon=True)
        self.thread.start()

    def _open(self, i):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.bind(("127.0.2.%d" % (i // 2 + 1), 0))
        s.settimeout(2)
        try:
            s.connect(("127.0.0.1", self.port))
            s.sendall(("GET /ws HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                       "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n"
                       % self.port).encode())
        except OSError:
            pass
        s.setblocking(False)
        self.opened += 1
        return s

    def _keep_up(self):
        sockets = [self._open(i) for i in range(self.count)]
        while not self.stop:
            readable, _, _ = select.select(sockets, [], [], 0.1)
            for s in readable:
                try:
                    data = s.recv(4096)
                except OSError:
                    data = b""
                if not data:
                    i = sockets.index(s)
                    s.close()
                    sockets[i] = self._open(i)
        for s in sockets:
            s.close()


def main():
    home = tempfile.mkdtemp(prefix="vornella-remote-")
    procs = []
    try:
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        subprocess.run([CLI, "--home", home, "init"], check=True, env=env, stdout=subprocess.DEVNULL)
        subprocess.run([CLI, "--home", home, "setup", "--lane", "1", "MONDAY AEROBIC"], check=True, env=env,
                       stdout=subprocess.DEVNULL)
        near, far = os.path.join(home, "ttyA"), os.path.join(home, "ttyB")
        socat = subprocess.Popen(["socat", "pty,raw,echo=0,link=" + near, "pty,raw,echo=0,link=" + far])
        procs.append(socat)
        wait_for("the pseudo-terminals", lambda: os.path.exists(near) and os.path.exists(far), 5)
        board_proc = subprocess.Popen([BOARD, "--type", "ZOR", "--lines", "6", "--scroll", "1", "--port", far,
                                       "--text"], stdout=subprocess.PIPE, env=env)
        procs.append(board_proc)
        board = Reader(board_proc.stdout)
        run_proc = subprocess.Popen([CLI, "--home", home, "run", "--device", near, "--remote", "0"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    env=env)
        procs.append(run_proc)
        run = Reader(run_proc.stdout)
        line = wait_for("the remote's line", lambda: re.search(
            r"^remote: http://([^/]+):(\d+)/ code (\d{6})$", run.text(), re.M))
        port, code = line.group(2), line.group(3)
        # The lanes start at once, as run does without the remote.
        wait_for("lane 1 running", lambda: "RUN" in cli_status(run, 0))

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for a in ("--headless=new", "--no-sandbox", "--disable-gpu"):
            options.add_argument(a)
        # A phone 360 CSS pixels wide.
        options.add_experimental_option("mobileEmulation", {
            "deviceMetrics": {"width": 360, "height": 780, "pixelRatio": 2.0}})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        driver = webdriver.Chrome(service=Service(DRIVER), options=options)
        try:
            driver.get("http://127.0.0.1:%s/" % port)
            box = driver.find_element(By.ID, "code")
            box.send_keys(code + Keys.ENTER)

            def button(action):
                for b in driver.find_elements(By.CSS_SELECTOR, 'button[data-lane="1"][data-action="%s"]' % action):
                    if b.is_displayed():
                        return b
                return None

            stop = wait_for("lane 1's STOP button", lambda: button("stop"))
            # Large touch targets on a 360 px wide phone.
            for b in driver.find_elements(By.CSS_SELECTOR, "button"):
                if b.is_displayed():
                    assert b.size["width"] >= 44 and b.size["height"] >= 44, (b.text, b.size)
            widths = driver.execute_script(
                "return [window.innerWidth, document.documentElement.scrollWidth]")
            assert widths[0] == 360 and widths[1] <= 360, widths

            # STOP: the board's clock of lane 1 stands still.
            stop.click()
            mark = run.count()
            wait_for("lane 1 stopped", lambda: "STOP" in cli_status(run, mark))
            wait_for("the RUN button", lambda: button("run"))
            time.sleep(0.5)
            frozen = lane1_faces(board)[-1]
            time.sleep(2.5)
            assert lane1_faces(board)[-1] == frozen, (frozen, lane1_faces(board)[-1])
            # RUN: the clock counts on from there.
            button("run").click()
            mark = run.count()
            wait_for("lane 1 running again", lambda: "RUN" in cli_status(run, mark))
            wait_for("the board counting on", lambda: lane1_faces(board)[-1] != frozen, 5)

            # HOLD: the lane is held and its line blank; released, it waits in STOP.
            button("hold").click()
            mark = run.count()
            wait_for("lane 1 on hold", lambda: "HOLD" in cli_status(run, mark))
            wait_for("lane 1's line blank", lambda: lane1_faces(board)[-1].strip() == "", 5)
            wait_for("the HOLD OFF button", lambda: button("hold") and button("hold").text == "HOLD OFF")
            button("hold").click()
            mark = run.count()
            wait_for("lane 1 released", lambda: "STOP" in cli_status(run, mark))

            # A new send-off time goes to the board's interval line.
            on = driver.find_element(By.CSS_SELECTOR, 'input[data-lane="1"]')
            on.clear()
            on.send_keys("145")
            button("sendoff").click()
            wait_for("the new send-off on the board", lambda: any("1:45" in f for f in lane1_faces(board)), 5)
            wait_for("the page showing it", lambda: on.get_attribute("value").strip() == "1:45", 5)
            if os.environ.get("VORNELLA_SHOT"):
                driver.save_screenshot(os.environ["VORNELLA_SHOT"])

            # The second set of the workout chosen from the lane's set list: its first interval goes
            # to the board.
            sets = Select(driver.find_element(By.CSS_SELECTOR, 'select[data-lane="1"][data-action="set"]'))
            assert [o.text for o in sets.options][:2] == ["EASY 400", "CATCH UP 8X50"], [o.text for o in sets.options]
            sets.select_by_index(1)
            wait_for("the second set on the board", lambda: re.search(r"8X +50", lane1_faces(board)[-1]), 5)

            # A crowd of unpaired sockets, more than the remote has places for pages; the page loses its
            # socket meanwhile (as on a network that drops it) and comes back with its token.
            token = driver.execute_script("return localStorage.getItem('vornella-remote-token')")
            crowd = Crowd(int(port), 120)
            try:
                time.sleep(1)
                driver.execute_script("socket.close()")
                wait_for("the page to see the link lost", lambda: driver.find_element(By.ID, "link").text == "NO LINK", 5)
                wait_for("the page live again", lambda: driver.find_element(By.ID, "link").text == "LIVE", 15)
                assert driver.find_element(By.ID, "run").is_displayed()
                assert driver.execute_script("return localStorage.getItem('vornella-remote-token')") == token
                button("hold").click()
                mark = run.count()
                wait_for("lane 1 on hold from the page amid the crowd", lambda: "HOLD" in cli_status(run, mark))
                button("hold").click()
                assert crowd.opened > 120, crowd.opened
            finally:
                crowd.stop = True
                crowd.thread.join()

            # The page broke no rule of its Content-Security-Policy.
            logs = [e["message"] for e in driver.get_log("browser")]
            assert not [m for m in logs if "Content Security Policy" in m], logs
        finally:
            driver.quit()
        print("PASS: paired, STOP, RUN, HOLD and a new send-off from the page, and back with its token amid a crowd")
        return 0
    finally:
        for p in reversed(procs):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
