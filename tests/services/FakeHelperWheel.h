// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qm::test {

// A stand-in for the pinned yt-dlp wheel, offered to pip instead of the
// package index: a wheel named like the release, whose "python -m yt_dlp"
// appends its arguments to $QM_FAKE_HELPER_LOG and answers "--version" with
// $QM_FAKE_HELPER_VERSION, else the pinned release. While it lives, pip's
// configuration is the folder holding the wheel alone (no index, no
// configuration file) and the helper's pin is this wheel's requirement,
// file name, size and digest.
class FakeHelperWheel {
public:
    // `padding` bytes of comment make the wheel larger.
    explicit FakeHelperWheel(int padding = 0);
    ~FakeHelperWheel();
    FakeHelperWheel(const FakeHelperWheel&) = delete;
    FakeHelperWheel& operator=(const FakeHelperWheel&) = delete;

    QString path() const;
    qint64 size() const;
    QString sha256() const;
    // Pins these values instead (a wheel that is not the one pip finds).
    static void pin(qint64 size, const QString& sha256);
    // Takes the wheel away from pip's folder: pip then finds nothing.
    void withdraw();

private:
    QTemporaryDir m_folder;
};

} // namespace qm::test
