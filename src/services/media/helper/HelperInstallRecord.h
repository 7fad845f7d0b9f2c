// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/helper/HelperPin.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <stdexcept>

namespace qm::MediaDownloader {

// The helper's installation as it was right after it was installed and
// verified: the launcher "yt-dlp" in the helper folder, the private Python
// environment folder beside it with every file (size, SHA-256) and symbolic
// link (target) inside it, the interpreter that environment runs, and the
// digest of the wheel it was installed from. Kept as "yt-dlp-install.json" in
// the helper folder; an installation that differs from it in any way (a file
// changed, added or removed, the interpreter replaced, another wheel pinned)
// is not run.
class HelperInstallRecord {
public:
    class Mismatch : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr const char* fileName = "yt-dlp-install.json";
    static constexpr const char* launcherName = "yt-dlp";

    // Reads what is installed in `helperFolder` now: `launcher` (the bytes the
    // launcher will hold) and the environment folder `environmentName`, which
    // may be absent. Throws Mismatch for an entry that is neither a file nor a
    // link, std::system_error when one cannot be read. Blocking.
    static HelperInstallRecord capture(const QString& helperFolder, const QString& environmentName,
                                       const QByteArray& launcher, const HelperPin& pin);

    // Writes the record into `helperFolder`, replacing the earlier one in one step.
    void write(const QString& helperFolder) const;

    // Checks the installation in `helperFolder` against its record and `pin`.
    // An installation whose every part still has the identity (inode, size,
    // change and modification times) it had at its last successful check in
    // this process is not hashed again. Throws Mismatch naming the first
    // difference. Blocking.
    static void verify(const QString& helperFolder, const HelperPin& pin);

    // The environment folder the record in `helperFolder` names; empty when
    // there is no readable record. Blocking.
    static QString recordedEnvironment(const QString& helperFolder);

    // The name an environment folder gets: "yt-dlp-env-" and a fresh upper-case UUID.
    static QString newEnvironmentName();
    // Whether `name` has that form.
    static bool isEnvironmentName(const QString& name);

    QString environmentName() const { return m_environment; }

private:
    struct Entry {
        qint64 byteCount = -1; // -1 for a link
        QString sha256;
        QString target; // a link's target, as written
    };

    static HelperInstallRecord read(const QString& helperFolder);
    static QMap<QString, Entry> listEnvironment(const QString& folder, bool hash, QByteArray* identities);
    static QString interpreterOf(const QString& environmentFolder);
    void compareWith(const QString& helperFolder, const HelperPin& pin, bool hash, QByteArray* identities) const;
    QJsonObject toJson() const;

    QString m_wheelSha256;
    QString m_environment;
    QString m_interpreter;
    Entry m_launcher;
    QMap<QString, Entry> m_entries;
};

} // namespace qm::MediaDownloader
