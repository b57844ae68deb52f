#!/usr/bin/python3
"""The page in headless Chromium, played with the keys as a player would, against the
desktop game under Xvfb: the menu and the pre-game screen look the same in both, the
music plays, the big files come packed, a match starts and answers the keys, QUIT shows
the page's own farewell, a reload keeps a changed setting, a gamepad plays the menu and a match, and a
replay recorded by either build plays the same match in the other.

    tests/web/browser_test.py PAGE_FOLDER DESKTOP_BUILD [SHOTS_FOLDER]

Ends on "N passed, N failed". Chromium is the one on PATH (or ZIMBREL_CHROMIUM), driven
through Debian's chromedriver with Selenium.
"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

WIDTH, HEIGHT = 640, 480
# The same-picture test's tolerances: all but 2% of the pixels at most 6 apart in every
# channel, and a mean difference of at most 1.
TOLERANCE, SHARE_BEYOND, MEAN_DIFFERENCE = 6, 0.02, 1.0
# What moves on its own on both screens, and so differs with the moment: the bobbing
# logo, the pointer (parked in the lower left corner) and the pre-game's PLAY button.
LOGO = (0, 0, WIDTH, 130)
POINTER = (0, 400, 60, HEIGHT)
PLAY_BUTTON = (240, 415, 400, HEIGHT)
PARK = (2, 470)  # where both pointers rest
NEXT_BOX = (274, 64, 366, 136)  # the match's next pairs
WELL_CORNERS = (40, 60, 420)  # x of the left well, y, x of the right well
PAD_LEFT = 14  # the standard layout's pad left

# Counts the frames the game shows and measures the sound it hands the browser: SDL
# draws with putImageData and plays through a ScriptProcessorNode.
INSTRUMENT = """
window.zimbrelTest = { frames: 0, audioBlocks: 0, audioPeak: 0, saveKeyKept: null, messages: [] };
// The game's message boxes are the browser's alert(): kept here, and the page not held up.
window.alert = (text) => { window.zimbrelTest.messages.push(String(text)); };
// A gamepad of the standard layout (button 0 is A) that the test plugs in and presses, in
// place of the browser's own list of pads.
(() => {
  const pad = { id: "Zimbrel test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
                axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
  let pads = [];
  Object.defineProperty(navigator, "getGamepads", { value: () => pads, configurable: true });
  window.zimbrelTest.plugPad = () => {
    pads = [pad];
    const e = new Event("gamepadconnected");
    e.gamepad = pad;
    window.dispatchEvent(e);
  };
  window.zimbrelTest.padButton = (i, down) => {
    pad.buttons[i] = { pressed: down, value: down ? 1 : 0 };
    pad.timestamp = performance.now();
  };
})();
// Left Ctrl+S turns the left well's pair: the browser must not take it for "save the page".
window.addEventListener("keydown", (e) => {
  if (e.ctrlKey && e.key === "s") window.zimbrelTest.saveKeyKept = e.defaultPrevented;
});
const put = CanvasRenderingContext2D.prototype.putImageData;
CanvasRenderingContext2D.prototype.putImageData = function (...args) {
  window.zimbrelTest.frames++;
  return put.apply(this, args);
};
// SDL fills each block in its own onaudioprocess handler: the block is measured after it.
const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
const make = AudioContext.prototype.createScriptProcessor;
AudioContext.prototype.createScriptProcessor = function (...args) {
  const node = make.apply(this, args);
  let fill = null;
  Object.defineProperty(node, "onaudioprocess", {
    get: () => fill,
    set(f) {
      fill = f;
      handler.set.call(node, function (e) {
        f.call(this, e);
        const t = window.zimbrelTest;
        t.audioBlocks++;
        for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c) {
          const data = e.outputBuffer.getChannelData(c);
          for (let i = 0; i < data.length; i += 7) t.audioPeak = Math.max(t.audioPeak, Math.abs(data[i]));
        }
      });
    },
  });
  return node;
};
"""
PREFS = "/home/web_user/.config/zimbrel/prefs.raw"
REPLAYS = "/home/web_user/.local/share/zimbrel"

results = []
started = time.time()


def check(name, ok, detail=""):
    results.append(ok)
    print("%s %s%s (%.0f s)" % ("PASS" if ok else "FAIL", name, ": " + detail if detail else "", time.time() - started),
          flush=True)
    return ok


def difference(a, b):
    """Share of pixels beyond the tolerance and the mean difference, outside the moving parts."""
    masks = (LOGO, POINTER, PLAY_BUTTON)
    beyond = total = count = 0
    for y in range(HEIGHT):
        row = y * WIDTH * 3
        skip = [(x0, x1) for (x0, y0, x1, y1) in masks if y0 <= y < y1]
        for x in range(WIDTH):
            if any(x0 <= x < x1 for x0, x1 in skip):
                continue
            i = row + x * 3
            d = max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2]))
            beyond += d > TOLERANCE
            total += d
            count += 1
    return beyond / count, total / count


def same_picture(name, desktop, page):
    share, mean = difference(desktop, page)
    return check(name + " looks as on the desktop", share <= SHARE_BEYOND and mean <= MEAN_DIFFERENCE,
                 "%.2f%% of the pixels beyond %d, mean difference %.2f" % (100 * share, TOLERANCE, mean))


def png_to_rgb(png):
    return subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png, capture_output=True,
                          check=True).stdout


def save(shots, name, rgb):
    if shots:
        subprocess.run(["convert", "-size", "%dx%d" % (WIDTH, HEIGHT), "-depth", "8", "rgb:-",
                        os.path.join(shots, name + ".png")], input=rgb, check=True)


class Desktop:
    """The desktop game, copied into a scratch folder, on an X server of its own."""

    def __init__(self, build, scratch):
        self.folder = os.path.join(scratch, "desktop")
        os.makedirs(os.path.join(self.folder, "home"))
        shutil.copy2(os.path.join(build, "zimbrel"), self.folder)
        shutil.copytree(os.path.join(build, "data"), os.path.join(self.folder, "data"))
        for n in range(931, 990):
            if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
                break
        self.display = ":%d" % n
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, DISPLAY=self.display, HOME=os.path.join(self.folder, "home"),
                        SDL_AUDIODRIVER="dummy")
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        self.game = subprocess.Popen([os.path.join(self.folder, "zimbrel"), "--windowed"], cwd=self.folder,
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = ""
        for _ in range(150):
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Zimbrel$"], env=self.env,
                                 capture_output=True, text=True).stdout.split()
            if out:
                self.window = out[0]
                break
            time.sleep(0.1)
        self.xdo("mousemove", "--window", self.window, str(PARK[0]), str(PARK[1]))
        # Xvfb draws OpenGL in software, so the driver notice shows first: Enter plays on.
        # Its text box is white where the menu is purple; a busy machine may show it late.
        for _ in range(20):
            time.sleep(0.5)
            picture = self.picture()
            i = (200 * WIDTH + 320) * 3
            if len(picture) == WIDTH * HEIGHT * 3 and min(picture[i:i + 3]) > 200:
                self.key("Return", 0)
                break

    def xdo(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, capture_output=True)

    def key(self, name, settle):
        self.xdo("keydown", name)
        time.sleep(0.12)
        self.xdo("keyup", name)
        time.sleep(settle)

    def picture(self):
        return subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"], env=self.env,
                              capture_output=True, check=True).stdout

    def replays(self):
        """Those it saved: beside the program, as a game run from its build folder keeps its files."""
        return sorted(os.path.join(self.folder, n) for n in os.listdir(self.folder) if n.endswith(".replay"))

    def wait_for_play(self, seconds=30):
        """Until the match screen (the wells' grass at their empty top corners) shows the first
        pairs in its NEXT box, which stays dark while the round opens."""
        end = time.time() + seconds
        while time.time() < end:
            p = self.picture()
            if len(p) == WIDTH * HEIGHT * 3:
                grass = all(p[i + 1] > p[i] and p[i + 1] > p[i + 2]
                            for i in ((WELL_CORNERS[0] + WIDTH * WELL_CORNERS[1]) * 3,
                                      (WELL_CORNERS[2] + WIDTH * WELL_CORNERS[1]) * 3))
                if grass and any(max(p[i:i + 3]) > 200 for y in range(NEXT_BOX[1], NEXT_BOX[3], 2)
                                 for i in range((y * WIDTH + NEXT_BOX[0]) * 3, (y * WIDTH + NEXT_BOX[2]) * 3, 6)):
                    return time.time()
            time.sleep(0.2)
        return None

    def leave_match(self):
        """Escape (which the round's opening may not take yet) until the match's replay is saved."""
        for _ in range(8):
            self.key("Escape", 1.5)
            if self.replays():
                return self.replays()[0]
        return None

    def close(self):
        for p in (self.game, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()


class Page:
    """The page in headless Chromium with a new, empty profile."""

    def __init__(self, url, scratch):
        options = Options()
        options.binary_location = os.environ.get("ZIMBREL_CHROMIUM") or shutil.which("chromium") or "chromium"
        for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=800,640", "--user-data-dir=" + os.path.join(scratch, "profile")):
            options.add_argument(flag)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
        self.d = webdriver.Chrome(service=Service(driver), options=options)
        self.d.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": INSTRUMENT})
        self.url = url

    def js(self, script):
        return self.d.execute_script(script)

    def wait(self, script, seconds=20):
        end = time.time() + seconds
        while time.time() < end:
            value = self.js("return " + script)
            if value:
                return value
            time.sleep(0.05)
        return None

    def open(self):
        self.d.get(self.url)
        return self.wait("window.zimbrelPage && zimbrelPage.ready && zimbrelPage.ready - zimbrelPage.loadStart")

    def play(self):
        self.d.find_element("id", "play").click()
        # The pointer rests where the desktop's does.
        canvas = self.d.find_element("id", "canvas")
        w, h = canvas.size["width"], canvas.size["height"]
        ActionChains(self.d).move_to_element_with_offset(
            canvas, int((PARK[0] - WIDTH / 2) * w / WIDTH), int((PARK[1] - HEIGHT / 2) * h / HEIGHT)).perform()

    def frames(self):
        return self.js("return zimbrelTest.frames")

    def wait_frames(self, count, seconds=30):
        start = self.frames()
        return self.wait("zimbrelTest.frames >= %d" % (start + count), seconds)

    def press(self, name):
        ActionChains(self.d).key_down(name).pause(0.12).key_up(name).perform()

    def key(self, name, settle_frames):
        self.press(name)
        self.wait_frames(settle_frames)

    def picture(self):
        data = self.js("return document.getElementById('canvas').toDataURL('image/png').split(',')[1]")
        return png_to_rgb(base64.b64decode(data))

    def close(self):
        self.d.quit()


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def start_match(page):
    """PLAY on the pre-game screen (the first Enter puts the focus on it); the picture a
    moment into the first round."""
    page.key(Keys.ENTER, 10)
    page.key(Keys.ENTER, 280)
    return page.picture()


def leave_match(page, menu):
    """Escape (which the round's opening may not take yet) until the menu shows."""
    for _ in range(6):
        page.key(Keys.ESCAPE, 100)
        if difference(menu, page.picture())[0] < 0.05:
            return True
    return False


def replays(page):
    """The text of every replay the page has saved, oldest first."""
    return page.js("""
      const folder = "%s";
      let names = [];
      try { names = Module.FS.readdir(folder).filter((n) => n.endsWith(".replay")).sort(); } catch (e) {}
      return names.map((n) => Module.FS.readFile(folder + "/" + n, { encoding: "utf8" }));""" % REPLAYS)


def seeds(replay):
    """A replay's seeds as one line."""
    at = replay.find("[seeds]")
    if at < 0:
        return ""
    end = replay.find("\n[", at + 1)
    values = replay[at + 7:end if end >= 0 else None].replace("values", "", 1).replace("=", "", 1)
    return " ".join(values.split())


def left_input(replay):
    """The left well's recorded input as (frames, bits) runs."""
    at = replay.find("[input]")
    section = replay[at:replay.find("\n[", at + 1)] if at >= 0 else ""
    runs = section.split("left =", 1)[-1].split("right =", 1)[0].split()
    return [tuple(run.split(":", 1)) for run in runs if ":" in run]


def verify(build, path):
    """The desktop's own replay check: its exit code and its report."""
    run = subprocess.run([os.path.join(build, "tools", "sim", "zimbrel_matchsim"), "--verify", path, "--no-fps"],
                         capture_output=True, text=True, timeout=120)
    return run.returncode, (run.stdout + run.stderr).strip().replace(path + ": ", "")


def watch_replay(page, text):
    """The page plays a replay as `zimbrel --replay FILE` does, four times faster (F), to
    its end: whether it got there, the frames it showed, and the game's messages."""
    page.open()
    page.js("Module.FS.writeFile('/tmp/desktop.replay', %s)" % json.dumps(text))
    page.js("start(['--replay', '/tmp/desktop.replay'])")
    page.wait_frames(150)
    page.press("f")
    left = page.wait("zimbrelPage.exited", 120) and page.js("return zimbrelPage.exitStatus") == 0
    return bool(left), page.frames(), page.js("return zimbrelTest.messages")


def prefs(page):
    """The page's settings file as its bytes, None when there is none."""
    return page.js("try { return Array.from(Module.FS.readFile('%s')) } catch (e) { return null }" % PREFS)


def main():
    page_folder, build = sys.argv[1], sys.argv[2]
    shots = sys.argv[3] if len(sys.argv) > 3 else ""
    if shots:
        os.makedirs(shots, exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="zimbrel-web-")
    server = serve(page_folder)
    url = "http://127.0.0.1:%d/" % server.server_address[1]
    desktop = page = None
    try:
        desktop = Desktop(build, scratch)
        page = Page(url, scratch)
        ready = page.open()
        check("the page loads", bool(ready), "ready after %.0f ms" % (ready or 0))
        files = page.js("""return performance.getEntriesByType("resource")
            .filter((e) => /zimbrel\\.(js|wasm|data)/.test(e.name))
            .map((e) => [e.name.split("/").pop(), e.transferSize, e.decodedBodySize])""")
        names = [f[0] for f in files]
        sent = sum(f[1] for f in files)
        check("the page's files come packed", "zimbrel.data.gz" in names and "zimbrel.wasm.gz" in names and
              "zimbrel.data" not in names and sent <= 8e6,
              "%.1f MB over the wire: %s" % (sent / 1e6, ", ".join("%s %.2f MB" % (f[0], f[1] / 1e6) for f in files)))
        clicked = time.time()
        page.play()
        first = page.wait("zimbrelTest.frames > 0")
        check("the game draws after the click", bool(first),
              "first frame %.0f ms after the click" % (1000 * (time.time() - clicked)))
        # Both menus once their buttons have slid in.
        page.wait_frames(150)
        counted, t0 = page.frames(), time.time()
        time.sleep(3)
        rate = (page.frames() - counted) / (time.time() - t0)
        check("the game loop runs", rate > 30, "%.1f frames a second" % rate)
        state = page.js("return Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state")
        peak = page.js("return zimbrelTest.audioPeak")
        blocks = page.js("return zimbrelTest.audioBlocks")
        check("the music plays", state == "running" and peak > 0.01,
              "audio context %s, %d blocks, peak %.3f" % (state, blocks, peak))

        d, menu = desktop.picture(), page.picture()
        save(shots, "menu-desktop", d)
        save(shots, "menu-page", menu)
        same_picture("the menu", d, menu)
        ActionChains(page.d).key_down(Keys.CONTROL).send_keys("s").key_up(Keys.CONTROL).perform()
        check("Left Ctrl+S stays the game's", page.wait("zimbrelTest.saveKeyKept !== null", 5) and
              page.js("return zimbrelTest.saveKeyKept") is True)

        # 1 PLAYER with the keys: the first Enter puts the focus on it, the second chooses it.
        for k, dk in ((Keys.ENTER, "Return"), (Keys.ENTER, "Return")):
            desktop.key(dk, 0)
            page.key(k, 20)
        page.wait_frames(150)
        time.sleep(max(0.0, 2.5 - 150 / 71.4))
        d, p = desktop.picture(), page.picture()
        save(shots, "pregame-desktop", d)
        save(shots, "pregame-page", p)
        same_picture("the pre-game screen", d, p)

        # PLAY: the first Enter puts the focus on it, the second presses it; then a few moves.
        # The desktop plays a match beside it, for a replay of its own.
        for _ in range(2):
            desktop.key("Return", 0)
        start_match(page)
        desktop_playing = desktop.wait_for_play()
        for k in (Keys.LEFT, Keys.LEFT, Keys.SPACE, Keys.UP, Keys.RIGHT, Keys.DOWN):
            page.key(k, 10)
        match = page.picture()
        save(shots, "match-page", match)
        share, _ = difference(p, match)
        check("the match starts and runs", share > 0.2 and bool(page.wait_frames(30)),
              "%.0f%% of the picture changed from the pre-game screen" % (100 * share))
        # P pauses (nothing more is drawn) and P again plays on: the paused game hands the
        # browser its thread, or the page would freeze.
        page.press("p")
        time.sleep(0.3)
        paused = page.frames()
        time.sleep(0.7)
        drawn = page.frames() - paused
        page.press("p")
        check("P pauses the match and plays on", drawn == 0 and bool(page.wait_frames(30, 10)),
              "%d frames drawn while paused" % drawn)

        # A match is kept as a replay once it has lasted ten seconds.
        page.wait_frames(800, 60)
        check("Escape leaves the match for the menu", leave_match(page, menu))
        # Ten seconds of play make a replay.
        if desktop_playing:
            time.sleep(max(0.0, 12 - (time.time() - desktop_playing)))
        desktop_replay = desktop.leave_match() if desktop_playing else None
        page.key(Keys.ESCAPE, 10)  # the focus on QUIT
        page.press(Keys.ENTER)
        left = page.wait("zimbrelPage.exited")
        shown = page.js("return !document.getElementById('quit').hidden")
        check("QUIT shows the page's farewell", bool(left) and shown)
        if shots:
            page.d.save_screenshot(os.path.join(shots, "quit.png"))
        time.sleep(0.5)  # the storage's write-back
        first = prefs(page)

        # A reload, OPTIONS with the keys: the music one step softer; back to the menu. Then
        # the page is hidden (its tab closed, say), and the game, never told, has saved.
        page.open()
        page.play()
        page.wait_frames(150)
        for k, settle in ((Keys.DOWN, 10), (Keys.DOWN, 10), (Keys.DOWN, 10), (Keys.ENTER, 150), (Keys.DOWN, 10),
                          (Keys.LEFT, 10), (Keys.ESCAPE, 150)):
            page.key(k, settle)
        page.js("Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });"
                "document.dispatchEvent(new Event('visibilitychange'));")
        time.sleep(0.5)  # the storage's write-back
        changed = prefs(page)

        # Another reload: the file is there before the game starts, and the game writes back
        # the setting it read. A gamepad plugged in now takes the menu to the pre-game screen
        # (A twice: the focus, then 1 PLAYER). Its match deals other pairs than the first visit's.
        page.open()
        kept = prefs(page)
        page.play()
        page.wait_frames(150)
        page.js("zimbrelTest.plugPad()")
        page.wait_frames(10)
        for _ in range(2):
            page.js("zimbrelTest.padButton(0, true)")
            page.wait_frames(8)
            page.js("zimbrelTest.padButton(0, false)")
            page.wait_frames(20)
        page.wait_frames(150)
        time.sleep(max(0.0, 2.5 - 150 / 71.4))
        share, mean = difference(p, page.picture())
        check("a gamepad plays the menu", share <= SHARE_BEYOND and mean <= MEAN_DIFFERENCE,
              "the pre-game screen after A, A: %.2f%% of the pixels beyond %d, mean difference %.2f" % (
                  100 * share, TOLERANCE, mean))
        # Its pad's left held for a while once the round plays, which the replay keeps.
        start_match(page)
        page.wait_frames(150)
        page.js("zimbrelTest.padButton(%d, true)" % PAD_LEFT)
        page.wait_frames(30)
        page.js("zimbrelTest.padButton(%d, false)" % PAD_LEFT)
        page.wait_frames(650, 60)
        leave_match(page, menu)
        saved = replays(page)
        moved = sum(int(n) for n, bits in left_input(saved[-1]) if int(bits, 16)) if saved else 0
        check("a gamepad steers the left well", moved > 0,
              "the page's replay keeps %d frames of moves of the left well" % moved)
        dealt = [seeds(r) for r in saved]
        check("each visit deals its own pairs", len(dealt) == 2 and dealt[0] != dealt[1],
              "the replays' seeds: %s" % " / ".join(dealt))
        page.key(Keys.ESCAPE, 10)
        page.press(Keys.ENTER)
        page.wait("zimbrelPage.exited")
        again = prefs(page)
        check("a reload keeps a changed setting",
              first is not None and changed is not None and changed != first and kept == changed == again,
              "prefs.raw %s by OPTIONS (saved as the page was hidden), %s by the reload, %s by the game after it" % (
                  "changed" if changed != first else "not changed", "kept" if kept == changed else "lost",
                  "kept" if again == changed else "lost"))

        # The same match in both builds: a replay the page recorded plays the recorded match
        # on the desktop, and one the desktop recorded plays it in the page, which compares
        # the wells' checksums every second as it plays.
        if saved:
            path = os.path.join(scratch, "page.replay")
            with open(path, "w") as f:
                f.write(saved[0])
            code, report = verify(build, path)
            check("the page's replay plays its match on the desktop", code == 0, report)
        else:
            check("the page's replay plays its match on the desktop", False, "the page saved no replay")
        if desktop_replay:
            code, report = verify(build, desktop_replay)
            with open(desktop_replay) as f:
                ended, shown, messages = watch_replay(page, f.read())
            check("the desktop's replay plays its match in the page", code == 0 and ended and not messages,
                  "the desktop: %s; the page: %s after %d frames shown%s" % (
                      report, "played it to its end" if ended else "did not end it", shown,
                      ", saying " + " / ".join(messages) if messages else ""))
        else:
            check("the desktop's replay plays its match in the page", False, "the desktop saved no replay")
    except Exception:
        traceback.print_exc()
        check("the test ran to its end", False)
    finally:
        if page:
            page.close()
        if desktop:
            desktop.close()
        server.shutdown()
        shutil.rmtree(scratch, ignore_errors=True)
    passed = sum(results)
    print("%d passed, %d failed" % (passed, len(results) - passed))
    return 0 if all(results) and results else 1


if __name__ == "__main__":
    sys.exit(main())
