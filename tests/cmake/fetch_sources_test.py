#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks scripts/fetch-sources against a package index served on this machine.

The index lists a small source archive; the script must unpack the one whose
name and SHA-256 the lock gives, through either form of the simple index, and
refuse, keeping nothing in the destination, an archive the index does not list
with the locked digest, or one whose bytes or size are not the locked ones.

Usage: fetch_sources_test.py
"""

import hashlib
import http.server
import io
import json
import os
import subprocess
import sys
import tarfile
import tempfile
import threading
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "fetch-sources")
ARCHIVE = "demo_source-1.2.tar.gz"


def archive_bytes(text):
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w:gz") as archive:
        body = text.encode()
        member = tarfile.TarInfo("demo_source-1.2/README")
        member.size = len(body)
        archive.addfile(member, io.BytesIO(body))
    return data.getvalue()


class Index(http.server.BaseHTTPRequestHandler):
    """A simple index for one project: `pages` maps each path to (type, body)."""

    pages = {}

    def do_GET(self):
        kind, body = self.pages.get(self.path, ("text/plain", None))
        self.send_response(200 if body is not None else 404)
        self.send_header("Content-Type", kind)
        self.end_headers()
        self.wfile.write(body or b"not here")

    def log_message(self, *args):
        pass


class FetchSourcesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Index)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.index = f"http://127.0.0.1:{cls.server.server_port}/simple"

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.destination = os.path.join(self.work.name, "third-party")
        self.archive = archive_bytes("the locked tree\n")
        self.digest = hashlib.sha256(self.archive).hexdigest()

    def tearDown(self):
        self.work.cleanup()

    def serve(self, served_bytes, listed_digest, form="html"):
        address = f"/files/{ARCHIVE}"
        if form == "json":
            page = ("application/vnd.pypi.simple.v1+json", json.dumps({"files": [
                {"filename": ARCHIVE, "url": address, "hashes": {"sha256": listed_digest}}]}).encode())
        else:
            page = ("text/html", f'<html><body><a href="{address}#sha256={listed_digest}">{ARCHIVE}</a>'
                                 "</body></html>".encode())
        Index.pages = {"/simple/demo-source/": page, address: ("application/gzip", served_bytes)}

    def fetch(self, size=None, digest=None, line=None):
        lock = os.path.join(self.work.name, "source-lock.txt")
        with open(lock, "w") as out:
            out.write("# a comment\n\n")
            out.write(line or f"demo_source==1.2 file={ARCHIVE} size={size or len(self.archive)} "
                              f"sha256={digest or self.digest}\n")
        environment = dict(os.environ, PIP_INDEX_URL=self.index, PIP_CERT="")
        return subprocess.run([sys.executable, SCRIPT, lock, self.destination], capture_output=True, text=True,
                              env=environment, timeout=120)

    def kept(self):
        if not os.path.isdir(self.destination):
            return []
        return sorted(os.listdir(self.destination))

    def test_the_locked_archive_is_unpacked_from_either_index_form(self):
        for form in ("html", "json"):
            with self.subTest(form=form):
                self.serve(self.archive, self.digest, form)
                run = self.fetch()
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(self.kept(), ["demo_source-1.2"])
                with open(os.path.join(self.destination, "demo_source-1.2", "README")) as readme:
                    self.assertEqual(readme.read(), "the locked tree\n")

    def test_a_mismatch_is_refused_and_nothing_is_kept(self):
        tampered = archive_bytes("another tree\n")
        other = hashlib.sha256(tampered).hexdigest()
        cases = [
            # The index lists the file with another digest: never downloaded.
            ("listed with another digest", self.archive, other, {}, "lists no"),
            # The index lists the locked digest but serves other bytes.
            ("other bytes served", tampered, self.digest, {"size": len(tampered)}, "its SHA-256 is"),
            # More bytes arrive than the lock allows.
            ("larger than locked", self.archive, self.digest, {"size": len(self.archive) - 1}, "larger than"),
            # Fewer bytes arrive than the lock says.
            ("smaller than locked", self.archive, self.digest, {"size": len(self.archive) + 1}, "bytes arrived"),
        ]
        for name, served, listed, lock, message in cases:
            with self.subTest(name):
                self.serve(served, listed)
                run = self.fetch(**lock)
                self.assertNotEqual(run.returncode, 0)
                self.assertIn(message, run.stderr)
                self.assertIn("nothing of it was kept", run.stderr)
                self.assertEqual(self.kept(), [])

    def test_a_lock_line_without_its_file_size_and_digest_is_refused(self):
        self.serve(self.archive, self.digest)
        run = self.fetch(line=f"demo_source==1.2 --hash=sha256:{self.digest}\n")
        self.assertNotEqual(run.returncode, 0)
        self.assertIn("source-lock.txt:3: expected", run.stderr)
        self.assertEqual(self.kept(), [])


if __name__ == "__main__":
    unittest.main()
