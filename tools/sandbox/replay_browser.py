#!/usr/bin/python3
"""Opens a replay page of warloom-sandbox (--html) in headless Chromium, for its tests and its picture.

    replay_browser.py PAGE.html --at TIME [--choose UNIT] [--width 1400] [--height 900] --out PICTURE.png
Takes a picture of the page showing TIME (and UNIT chosen, its details beside the map)."""
import argparse
import os
import sys

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service


def open_browser(width=1400, height=900):
    """Headless Chromium from Debian, driven by its ChromeDriver."""
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     f"--window-size={width},{height}", "--hide-scrollbars", "--force-device-scale-factor=1"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def load(browser, page):
    """Opens the page from disk and waits until its script has set itself up."""
    browser.get("file://" + os.path.abspath(page))
    browser.set_script_timeout(30)
    browser.execute_async_script("const done = arguments[0]; requestAnimationFrame(() => done())")
    return browser


def script_errors(browser):
    """What went wrong in the page: errors it caught and severe messages of the browser's console."""
    caught = browser.execute_script("return window.replay ? replay.errors : ['the page has no replay object']")
    console = [entry["message"] for entry in browser.get_log("browser") if entry["level"] == "SEVERE"]
    return list(caught) + console


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page")
    parser.add_argument("--at", type=int, required=True)
    parser.add_argument("--choose", type=int)
    parser.add_argument("--width", type=int, default=1400)
    parser.add_argument("--height", type=int, default=900)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    browser = open_browser(args.width, args.height)
    try:
        load(browser, args.page)
        browser.execute_script("replay.setTime(arguments[0])", args.at)
        if args.choose is not None:
            browser.execute_script("replay.choose(arguments[0])", args.choose)
        problems = script_errors(browser)
        if problems:
            print("replay_browser: " + "; ".join(problems), file=sys.stderr)
            return 1
        browser.save_screenshot(args.out)
    finally:
        browser.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
