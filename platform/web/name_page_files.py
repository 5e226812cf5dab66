#!/usr/bin/python3
"""Gives the page's large files names that carry their contents' hash, and writes the page, its
service worker and the list of names to match.

usage: name_page_files.py WEB_SOURCE OUT_DIR
  WEB_SOURCE  platform/web/, with velmor.html and velmor_sw.js, whose @VELMOR_...@ marks are filled
  OUT_DIR     the built page: velmor.js, velmor.wasm, velmor-game.pack, velmor-music.pack and the
              hint worker's velmor-hints.js and velmor-hints.wasm are renamed there to
              velmor-HASH.js and so on; velmor.html, velmor-sw.js and
              velmor-files.json (the names, for the tests and measurements) are written
"""

import hashlib
import json
import os
import sys


def fail(message):
    sys.exit(f"name_page_files: {message}")


def main():
    if len(sys.argv) != 3:
        fail("usage: name_page_files.py WEB_SOURCE OUT_DIR")
    source, out = sys.argv[1:]
    files = {}
    for key, name in (("js", "velmor.js"), ("wasm", "velmor.wasm"), ("game", "velmor-game.pack"),
                      ("music", "velmor-music.pack"), ("hints", "velmor-hints.js"),
                      ("hintsWasm", "velmor-hints.wasm")):
        path = os.path.join(out, name)
        if not os.path.isfile(path):
            fail(f"{path} is missing")
        with open(path, "rb") as file:
            digest = hashlib.sha256(file.read()).hexdigest()[:12]
        stem, extension = os.path.splitext(name)
        hashed = f"{stem}-{digest}{extension}"
        os.replace(path, os.path.join(out, hashed))
        files[key] = hashed
    files["worker"] = "velmor-sw.js"

    with open(os.path.join(source, "velmor.html"), encoding="utf-8") as file:
        html = file.read()
    html = html.replace("@VELMOR_FILES@", json.dumps(files, sort_keys=True))
    for key in ("js", "wasm", "game"):
        html = html.replace(f"@VELMOR_{key.upper()}@", files[key])
    if "@VELMOR_" in html:
        fail("velmor.html has a mark this script does not fill")
    with open(os.path.join(out, "velmor.html"), "w", encoding="utf-8") as file:
        file.write(html)

    # Every file of the page is kept offline; the version changes with any of them.
    cached = sorted(name for name in os.listdir(out)
                    if os.path.isfile(os.path.join(out, name)) and name not in ("velmor-sw.js", "velmor-files.json"))
    version = hashlib.sha256()
    for name in cached:
        with open(os.path.join(out, name), "rb") as file:
            version.update(name.encode() + b"\0" + hashlib.sha256(file.read()).digest())
    with open(os.path.join(source, "velmor_sw.js"), encoding="utf-8") as file:
        worker = file.read()
    worker = worker.replace("@VELMOR_VERSION@", version.hexdigest()[:12]).replace("@VELMOR_CACHED@", json.dumps(cached))
    with open(os.path.join(out, "velmor-sw.js"), "w", encoding="utf-8") as file:
        file.write(worker)
    with open(os.path.join(out, "velmor-files.json"), "w", encoding="utf-8") as file:
        json.dump(files, file, indent=1, sort_keys=True)
        file.write("\n")


if __name__ == "__main__":
    main()
