// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace qm::test {

// One published file of the model hub at a fixed revision, as the hub itself
// describes it. A file stored with Git LFS is known by its SHA-256 (the LFS
// object id); a small file kept in git itself by its git object id (SHA-1 of
// "blob <size>\0" and the bytes), which the hub's tree listing publishes.
struct RealModelFile {
    QString repository; // owner/name
    QString revision;   // 40-hex commit
    QString path;       // inside the repository
    qint64 bytes = 0;
    QString sha256;     // for an LFS file
    QString gitObject;  // for a file kept in git
    // An environment variable naming a folder where a developer already keeps
    // files of this kind; a file there at its path inside the repository, or
    // under its name alone, is used when it matches the pin, before anything
    // is downloaded.
    const char* developerFolder = nullptr;

    QString label() const { return repository + u'/' + path; }
};

} // namespace qm::test
