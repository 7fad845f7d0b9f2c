// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qm::test {

// A stand-in for the link-download helper, written in Python, installed at the
// helper's place in the data folder and pinned, so that every helper run of the
// services area runs it. It acts by its arguments and by the last path segment
// of the link (the "action"):
//   "-g"              prints stream addresses ("twoaddresses", "slash", "flood":
//                     without end; else one)
//   "-J"              prints an info JSON ("clip": a 1080 avc1 picture and an m4a
//                     track, title "Clip", id "abc"; "traversal": the same with id
//                     "../x"; "single": one 360 file with both tracks;
//                     "badjson": not JSON; "flood": an endless stream of
//                     spaces, as a runaway helper would)
//   "--flat-playlist" prints items and a collection title ("list", "listfail": exit 1
//                     after the items, "empty": nothing, "flood": items without end)
//   "-f" with "-o"    writes track files: from the folder $QM_FAKE_TRACKS, one
//                     "<format id>.<ext>" file per id ("partonly": only a ".part";
//                     "halfonly": the first id only; "crashlater" kills itself,
//                     "sleeplater" sleeps)
//   "--write-info-json" writes an info file and a one-second WAV ("partonly": an
//                     info file and a ".part" only)
// For any mode: "crash" kills itself with SIGKILL, "trapterm" ignores SIGTERM and
// sleeps, "sleep" sleeps (a terminate request ends it with status 15), "fail",
// "forbidden", "ratelimited", "bignumber" fail with status 1 and an error line,
// "longfail" with 250 characters of error text (each a letter and a combining accent).
// "--version" alone prints $QM_FAKE_HELPER_VERSION, else the pinned release
// ("hang": sleeps first).
// Each run appends its arguments as one line to $QM_FAKE_HELPER_LOG.
// Pins the helper file at `launcher` as an installation of its own: the pin
// takes its size and digest, and an install record beside it lists it as the
// launcher, with no environment.
void pinAsInstalled(const QString& launcher);

class FakeHelper {
public:
    FakeHelper();
    ~FakeHelper();
    FakeHelper(const FakeHelper&) = delete;
    FakeHelper& operator=(const FakeHelper&) = delete;

    const QString& path() const { return m_path; }
    // The argument lines of every run so far.
    QStringList runs() const;
    // For each run, the proxy the application's network guard gave it, or "none".
    QStringList proxies() const;
    // Where the "-f" mode takes its track files from.
    QString tracksFolder() const { return m_scratch.filePath(QStringLiteral("tracks")); }

    static const QByteArray& script();

private:
    QString m_path;
    QTemporaryDir m_scratch;
};

} // namespace qm::test
