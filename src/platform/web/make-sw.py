#!/usr/bin/python3
"""Writes WEB_DIR/sw.js, the page's offline worker, for the build in WEB_DIR: the template beside
this script with the build's list of files, each with its SHA-256, and the build's version (a digest
of that list), so that any change to any file is a new build.

  make-sw.py WEB_DIR

The list is every file the game needs: the page, its manifest and icons, the game's script and
WebAssembly, its font and the sounds. The deployment's settings.json is not in it (it is the deployment's,
not the build's) and sw.js is not either (the browser fetches it itself)."""
import hashlib
import json
import os
import sys

MARK = "/* VOZI_BUILD */ null"


def build_files(web):
    names = ["index.html", "manifest.webmanifest", "vozi.js", "vozi.wasm"]
    names += sorted(n for n in os.listdir(web) if n.endswith(".png"))
    fonts = os.path.join(web, "fonts")
    if os.path.isdir(fonts):
        names += ["fonts/" + n for n in sorted(os.listdir(fonts)) if n.endswith(".ttf")]
    sounds = os.path.join(web, "sounds")
    if os.path.isdir(sounds):
        names += ["sounds/" + n for n in sorted(os.listdir(sounds)) if n.endswith(".mp3")]
    files = {}
    for name in names:
        with open(os.path.join(web, name), "rb") as f:
            files[name] = hashlib.sha256(f.read()).hexdigest()
    return files


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    web = sys.argv[1]
    try:
        files = build_files(web)
    except OSError as e:
        print("make-sw: %s" % e, file=sys.stderr)
        return 1
    listing = "".join("%s %s\n" % (files[n], n) for n in sorted(files))
    version = hashlib.sha256(listing.encode()).hexdigest()[:16]
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sw.js")) as f:
        template = f.read()
    if MARK not in template:
        print("make-sw: the template has no %s" % MARK, file=sys.stderr)
        return 1
    build = json.dumps({"version": version, "files": files}, indent=1, sort_keys=True)
    out = os.path.join(web, "sw.js")
    with open(out + ".tmp", "w") as f:
        f.write(template.replace(MARK, build))
    os.replace(out + ".tmp", out)
    print("make-sw: build %s, %d files" % (version, len(files)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
