// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/RegionalModelDistribution.h"

#include <QByteArray>
#include <QString>

#include <ostream>
#include <utility>
#include <vector>

// Readable test failures for Qt text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::test {

// Writes `contents` to `path`, creating the folders on the way.
void writeFile(const QString& path, const QByteArray& contents);
QByteArray readFile(const QString& path);
QString sha256Hex(const QByteArray& contents);
// Sets a file's modification time one second later, so its identity changes.
void touchLater(const QString& path);
QString freshFolder(const QString& name);

// A pack of small generated files: relative path -> contents.
struct PackFixture {
    RegionalModelDistribution::Pack pack;
    std::vector<std::pair<QString, QByteArray>> contents;

    // Writes every file of the pack below `directory`.
    void writeTree(const QString& directory) const;
};

PackFixture makePack(const QString& id = QStringLiteral("test-pack"),
                     const QString& repository = QStringLiteral("owner/model"));

// A minimal valid approved pack with an upstream fallback (valid in a released manifest).
RegionalModelDistribution::Pack validPack(const QString& id = QStringLiteral("pack-one"));
RegionalModelDistribution::Manifest validManifest(
    RegionalModelDistribution::ManifestStatus status = RegionalModelDistribution::ManifestStatus::released);

} // namespace qm::test
