"""Finishes the browser build after the link: python3 finish_build.py BUILD-DIR SOURCE-WEB-DIR.

Writes the downloads' sizes into index.html (its loading bar fills by them), the service worker
with the build's name and files, the web app manifest, and beside every file a gzip twin and,
where Debian's brotli command is installed, a brotli one, which the servers send to browsers
that take them. A twin is only made again when its file changed.
"""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# What the first frame waits for, and what a visit keeps for offline play (fonts for rarer
# letters are kept once a text has needed them).
FIRST_FRAME = ["index.js", "index.wasm", "Box2D.js", "Box2D.wasm",
               "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf"]
KEPT = ["index.html", "manifest.webmanifest", "icons/192.png", "icons/512.png"] + FIRST_FRAME
COMPRESSED = (".html", ".js", ".wasm", ".ttf", ".webmanifest")


def fill(text, marker, value):
    if marker not in text:
        sys.exit(f"finish_build: {marker} is missing from the page")
    return text.replace(marker, value)


def twin(path, suffix, make):
    out = path + suffix
    if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(path):
        return
    make(path, out)


def make_gzip(path, out):
    with open(path, "rb") as src, open(out + ".tmp", "wb") as raw:
        with gzip.GzipFile(fileobj=raw, mode="wb", compresslevel=9, mtime=0, filename="") as z:
            shutil.copyfileobj(src, z)
    os.replace(out + ".tmp", out)


def make_brotli(path, out):
    subprocess.run(["brotli", "-q", "11", "-f", "-o", out + ".tmp", path], check=True)
    os.replace(out + ".tmp", out)


def main():
    build, web = sys.argv[1], sys.argv[2]
    os.chdir(build)
    page = open("index.html", encoding="utf-8").read()
    sizes = {name: os.path.getsize(name) for name in FIRST_FRAME}
    page = fill(page, "/*HOOPHOP_SIZES*/ {}", json.dumps(sizes))
    with open("index.html", "w", encoding="utf-8") as f:
        f.write(page)
    shutil.copyfile(os.path.join(web, "manifest.webmanifest"), "manifest.webmanifest")

    digest = hashlib.sha256()
    for name in KEPT:
        with open(name, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    worker = open(os.path.join(web, "sw.js"), encoding="utf-8").read()
    worker = fill(worker, "@build@", digest.hexdigest()[:16])
    worker = fill(worker, "/*@files@*/ []", json.dumps(KEPT))
    with open("sw.js", "w", encoding="utf-8") as f:
        f.write(worker)

    brotli = shutil.which("brotli")
    served = [n for n in KEPT + ["sw.js"] if n.endswith(COMPRESSED)]
    served += ["fonts/more/" + n for n in os.listdir("fonts/more") if n.endswith(".ttf")]
    for path in served:
        twin(path, ".gz", make_gzip)
        if brotli:
            twin(path, ".br", make_brotli)

if __name__ == "__main__":
    main()
