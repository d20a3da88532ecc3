#!/usr/bin/env python3
"""The web page in headless Chromium, as a player meets it: the consent screen, a click on Accept,
the world choice, keys that pick a world and a level, an arrow key that moves the tank, a level
won through the page's automation entry, and a reload that keeps both the consent and the won
level. Each step leaves a screenshot in OUT. Then the page's goals are measured: its first frame,
its frame rate at 1280 x 720 with software drawing, and its size as served compressed.

usage: browser-test.py PAGE_FOLDER OUT_FOLDER"""
import json
import os
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402
import serve  # noqa: E402

WIDTH, HEIGHT = 1280, 720
# Where the consent panel's Accept button sits on the game's 1280 x 720 screen.
ACCEPT = (640, 596)
PRIVACY_LINK = (640, 499)
# The world choice's Share button.
SHARE = (1175, 135)
# The close button of the local ad network's full-screen advert.
AD_CLOSE = (1242, 38)
FIRST_FRAME_GOAL_MS = 3000
FPS_GOAL = 60
SIZE_GOAL_BYTES = 25 * 1000 * 1000

failures = []


def check(ok, what):
    print(("ok    " if ok else "FAIL  ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def report(what, value, unit):
    print(f"goal  {what}: {value} {unit}", flush=True)


class Page:
    def __init__(self, browser, out, first_step=0):
        self.b = browser
        self.out = out
        self.step = first_step

    def dump(self):
        return self.b.eval("mirello.dump()")

    def wait_dump(self, test, timeout, what):
        deadline = time.time() + timeout
        last = None
        while time.time() < deadline:
            last = self.dump()
            if last and test(last):
                return last
            time.sleep(0.1)
        check(False, what + f" (last: scene {last and last.get('scene')!r}, screen {last and last.get('screen')!r})")
        return last

    # Waits for a screen of the game, closing the full-screen advert as a player would when one
    # comes first (the splash and the world's choice show one).
    def wait_screen(self, screen, timeout, what):
        deadline = time.time() + timeout
        d = None
        while time.time() < deadline:
            d = self.dump()
            if d["screen"] == screen:
                time.sleep(0.5)
                return self.dump()
            if advert(d):
                time.sleep(0.5)
                self.shot("advert")
                self.click_game(*AD_CLOSE)
                closed = self.wait_dump(lambda d: not advert(d), 5, "the advert's X closes it")
                check(not advert(closed), "the advert's X closes it")
            time.sleep(0.1)
        check(False, what + f" (last: scene {d and d.get('scene')!r}, screen {d and d.get('screen')!r})")
        return d

    def shot(self, name):
        self.step += 1
        path = os.path.join(self.out, f"{self.step:02d}-{name}.png")
        self.b.screenshot(path)
        print(f"      screenshot {path}", flush=True)

    def reload(self):
        self.b.eval("window.mirelloOldPage = true")
        self.b.reload()
        return self.b.wait_for("!window.mirelloOldPage && window.mirelloFirstFrameMs", 30, "the reloaded page's first frame")

    # A point of the game's screen in the page's pixels (the canvas may be scaled).
    def click_game(self, x, y):
        rect = self.b.eval("(() => { const r = Module.canvas.getBoundingClientRect();"
                           " return [r.left, r.top, r.width, r.height, Module.canvas.width, Module.canvas.height]; })()")
        left, top, w, h, cw, ch = rect
        self.b.click(left + x * w / cw, top + y * h / ch)


def menu(d):
    return (d.get("state", {}).get("MenuNavigate") or {}).get("menu")


def advert(d):
    return bool(d["ads"]["network"].get("showing"))


def player_cell(d):
    p = d["state"]["PlayerController"]
    return p.get("playerX"), p.get("playerY")


def measure_fps(page, seconds=5.0):
    f0, t0 = page.b.eval("[mirello.frames(), performance.now()]")
    time.sleep(seconds)
    f1, t1 = page.b.eval("[mirello.frames(), performance.now()]")
    return (f1 - f0) * 1000.0 / (t1 - t0)


def served_sizes(port):
    import gzip
    import urllib.request
    sizes = {}
    for name in ("mirello.wasm", "mirello.data", "mirello.js", "index.html"):
        request = urllib.request.Request(f"http://127.0.0.1:{port}/{name}", headers={"Accept-Encoding": "gzip"})
        with urllib.request.urlopen(request) as answer:
            body = answer.read()
            sizes[name] = (len(body), len(gzip.decompress(body)) if answer.headers.get("Content-Encoding") == "gzip"
                           else len(body))
    return sizes


def main():
    page_dir, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for old in os.listdir(out):
        if old.endswith(".png"):
            os.remove(os.path.join(out, old))
    server = serve.serve(page_dir, 0)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    url = f"http://127.0.0.1:{port}/"
    browser = cdp.Browser(WIDTH, HEIGHT)
    goals = {}
    errors = []
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                     mobile=False)
        page = Page(browser, out)

        # The data's download shows a progress bar before the game's first frame: seen on a slow
        # line (4 MB/s), then the page is opened afresh at the local server's speed.
        browser.call("Network.enable")
        browser.call("Network.emulateNetworkConditions", offline=False, latency=20, downloadThroughput=4e6,
                     uploadThroughput=4e6)
        browser.navigate(url)
        browser.wait_for("(() => { const p = document.getElementById('progress');"
                         " return p && p.value > 0.2 && p.value < 0.9; })()", 30, "the progress bar")
        page.shot("loading")
        check(browser.eval("getComputedStyle(document.getElementById('loading')).display") != "none",
              "the progress bar shows while the data loads")
        browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                     uploadThroughput=-1)
        browser.wait_for("window.mirelloFirstFrameMs", 60, "the page's first frame")
        check(browser.eval("getComputedStyle(document.getElementById('loading')).display") == "none",
              "the progress bar goes with the first frame")
        # The first frame's time is taken with nothing of the page in the browser's cache.
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        browser.navigate("about:blank")
        browser.navigate(url)
        first = browser.wait_for("window.mirelloFirstFrameMs", 30, "the page's first frame")
        browser.call("Network.setCacheDisabled", cacheDisabled=False)
        goals["firstFrameMs"] = round(first)

        d = page.wait_dump(lambda d: d["scene"] == "Consent", 10, "the consent screen appears")
        time.sleep(0.5)
        page.shot("consent")
        check(d["scene"] == "Consent", "the consent screen appears")
        check(not d["settings"].get("Accepted"), "nothing is accepted on a first visit")

        # A link opens in a new tab and the game stays where it was.
        page.click_game(*PRIVACY_LINK)
        tab = None
        deadline = time.time() + 5
        while time.time() < deadline and not tab:
            tab = next((t for t in browser.targets() if t["type"] == "page" and "privacypolicy" in t["url"]), None)
            time.sleep(0.1)
        check(tab is not None, "the privacy policy link opens in a new tab" + (f": {tab['url']}" if tab else ""))
        # The new tab is in front and the game's tab hidden, so the game stands until it is back.
        if tab:
            browser.close_tab(tab)
        browser.call("Page.bringToFront")
        time.sleep(0.5)
        check(page.dump()["scene"] == "Consent", "the game stays on the consent screen")

        page.click_game(*ACCEPT)
        d = page.wait_dump(lambda d: d["settings"].get("Accepted") == 1, 5, "a click on Accept accepts")
        check(d["settings"].get("Accepted") == 1, "a click on Accept stores the consent")

        d = page.wait_dump(lambda d: d["screen"] == "worldChoice", 20, "the world choice appears")
        time.sleep(0.5)
        page.shot("world-choice")
        check(d["screen"] == "worldChoice" and menu(d) == "WorldChoice", "the world choice appears")

        # Share saves the screen as a download.
        downloads = os.path.join(out, "downloads")
        os.makedirs(downloads, exist_ok=True)
        for old in os.listdir(downloads):
            os.remove(os.path.join(downloads, old))
        browser.call("Page.setDownloadBehavior", behavior="allow", downloadPath=os.path.abspath(downloads))
        page.click_game(*SHARE)
        deadline = time.time() + 10
        saved = []
        while time.time() < deadline and not saved:
            saved = [n for n in os.listdir(downloads) if n.endswith(".png")]
            time.sleep(0.1)
        check(bool(saved), "Share downloads the screenshot" + (f": {saved[0]}" if saved else ""))
        if saved:
            with open(os.path.join(downloads, saved[0]), "rb") as f:
                check(f.read(8) == b"\x89PNG\r\n\x1a\n", "the download is a PNG picture")
        time.sleep(0.3)
        page.shot("shared")
        d = page.wait_screen("worldChoice", 10, "the world choice is back after sharing")

        browser.tap("Return")
        # Picking a world may bring the full-screen advert first; the player closes it.
        d = page.wait_screen("levelChoice", 15, "Return picks the world")
        time.sleep(1.5)  # the camera's move onto the cartridge
        page.shot("level-choice")
        check(d["screen"] == "levelChoice", "Return on the framed cartridge opens its levels")

        browser.tap("Return")
        d = page.wait_screen("playing", 15, "Return starts the level")
        check(d["screen"] == "playing" and d["state"]["GameLevelProgress"].get("currLevel") == 1,
              "Return starts level 1")
        time.sleep(1.0)
        before = player_cell(page.dump())
        page.shot("playing")

        browser.key("Up", True)
        time.sleep(0.8)
        browser.key("Up", False)
        time.sleep(0.3)
        after = player_cell(page.dump())
        page.shot("tank-moved")
        check(after[1] is not None and before[1] is not None and after[1] > before[1],
              f"the Up arrow moves the tank up the field ({before} to {after})")

        # Frames at 1280 x 720 while the level plays, drawn by software.
        goals["fps"] = round(measure_fps(page), 1)
        goals["canvas"] = browser.eval("[Module.canvas.width, Module.canvas.height]")
        goals["webgl"] = browser.eval("(() => { const c = document.createElement('canvas');"
                                      " const g = c.getContext('webgl'); if (!g) return 'none';"
                                      " const e = g.getExtension('WEBGL_debug_renderer_info');"
                                      " return e ? g.getParameter(e.UNMASKED_RENDERER_WEBGL) : 'masked'; })()")

        check(browser.eval("mirello.run('at 0 set GameLevelProgress.aiCount 0')") == 0,
              "the page takes an automation script")
        d = page.wait_dump(lambda d: d["screen"] == "score", 20, "the level is won")
        time.sleep(0.5)
        page.shot("level-won")
        check(d["screen"] == "score", "no enemies left wins the level: its score screen shows")
        d = page.wait_dump(lambda d: d["settings"].get("PassedLevelsInt") == 1, 10, "the won level is stored")
        check(d["settings"].get("PassedLevelsInt") == 1 and d["settings"].get("11") == 1, "the won level is stored")

        # A reload starts the page again from the browser's storage alone.
        reload_first = page.reload()
        goals["reloadFirstFrameMs"] = round(reload_first)
        d = page.dump()
        check(d["settings"].get("Accepted") == 1, "after a reload the consent is still given")
        check(d["settings"].get("PassedLevelsInt") == 1 and d["settings"].get("11") == 1,
              "after a reload the won level is still won")
        d = page.wait_dump(lambda d: d["scene"] != "Consent", 10, "after a reload the consent is not asked again")
        check(d["scene"] != "Consent", "after a reload the consent is not asked again")
        d = page.wait_screen("worldChoice", 20, "after a reload the game goes past the consent")
        time.sleep(0.5)
        page.shot("after-reload")
        check(d["screen"] == "worldChoice", "after a reload the game goes on to the world choice without a click")

        sizes = served_sizes(port)
        goals["served"] = {name: {"compressed": c, "raw": r} for name, (c, r) in sizes.items()}
        goals["wasmPlusDataCompressed"] = sizes["mirello.wasm"][0] + sizes["mirello.data"][0]
    finally:
        errors = [line for line in browser.console if line.startswith("exception")]
        browser.close()

    # The browser's language chooses the game's, as the system's does on a desktop.
    browser = cdp.Browser(WIDTH, HEIGHT, lang="ru-RU")
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1,
                     mobile=False)
        page = Page(browser, out, first_step=page.step)
        browser.navigate(url)
        browser.wait_for("window.mirelloFirstFrameMs", 30, "the page's first frame")
        d = page.wait_dump(lambda d: d["scene"] == "Consent", 10, "the consent screen in Russian")
        time.sleep(0.5)
        page.shot("russian")
        check(browser.eval("navigator.language") == "ru-RU" and
              d["state"]["Localisation"].get("CurrentLanguage") == "Russian",
              f"navigator.language {browser.eval('navigator.language')} chooses "
              f"{d['state']['Localisation'].get('CurrentLanguage')}")

        # The tab closed the moment the consent is acknowledged: a new tab finds it given.
        page.click_game(*ACCEPT)
        d = page.wait_dump(lambda d: d["settings"].get("Accepted") == 1, 5, "a click on Accept accepts")
        browser.replace_tab(url)
        browser.wait_for("window.mirelloFirstFrameMs", 30, "the new tab's first frame")
        d = page.dump()
        check(d["settings"].get("Accepted") == 1 and d["scene"] != "Consent",
              "a tab closed right after Accept leaves the consent given")
    finally:
        errors += [line for line in browser.console if line.startswith("exception")]
        browser.close()
        server.shutdown()
    check(not errors, "no uncaught exception in the page" + ("".join("\n      " + e[:300] for e in errors)))

    # The goals are measured and reported here, not asserted: a loaded machine is slower.
    report("first frame", goals.get("firstFrameMs"), f"ms (goal: at most {FIRST_FRAME_GOAL_MS})")
    report("frames a second", goals.get("fps"), f"at {goals.get('canvas')} on {goals.get('webgl')} (goal: {FPS_GOAL})")
    report("wasm + data served compressed", goals.get("wasmPlusDataCompressed"), f"bytes (goal: at most {SIZE_GOAL_BYTES})")
    with open(os.path.join(out, "goals.json"), "w") as f:
        json.dump(goals, f, indent=2)
    print(json.dumps(goals, indent=2))
    if failures:
        print(f"{len(failures)} failed", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
