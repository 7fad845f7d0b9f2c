// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/SHA256Digest.h"
#include "support/TestPaths.h"
#include "support/https/HttpsTestServer.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <utility>
#include <vector>

namespace qm::test {

// A shipped pack whose published files a test replaces by generated ones:
// its hub snapshot and, per path in the pack, the bytes served in its place.
struct GeneratedPack {
    QString repository;
    QString revision;
    std::vector<std::pair<QString, QByteArray>> files;
};

// Writes to `path` the application's shipped manifest holding only the packs
// of these snapshots, each with its files replaced by the generated ones
// (pinned by their SHA-256). Returns how many packs it kept; false when the
// shipped manifest cannot be read or the file not written.
inline int writeShippedManifestWith(const QString& path, const std::vector<GeneratedPack>& generated)
{
    QFile shipped(sourceDirectory() + u"/resources/regional-model-manifest.json"_qs);
    if (!shipped.open(QIODevice::ReadOnly))
        return 0;
    QJsonObject manifest = QJsonDocument::fromJson(shipped.readAll()).object();
    QJsonArray packs;
    for (const QJsonValue value : manifest.value(u"packs"_qs).toArray()) {
        QJsonObject pack = value.toObject();
        for (const GeneratedPack& replacement : generated) {
            if (pack.value(u"repository"_qs).toString() != replacement.repository
                || pack.value(u"revision"_qs).toString() != replacement.revision)
                continue;
            QJsonArray files;
            for (const auto& [file, bytes] : replacement.files)
                files.append(QJsonObject{{u"relativePath"_qs, file},
                                         {u"byteCount"_qs, double(bytes.size())},
                                         {u"sha256"_qs, SHA256Digest::hexString(SHA256Digest::of(bytes))}});
            pack.insert(u"files"_qs, files);
            packs.append(pack);
        }
    }
    manifest.insert(u"packs"_qs, packs);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(QJsonDocument(manifest).toJson()) < 0)
        return 0;
    return int(packs.size());
}

// Has the server answer each generated file once, at its pinned revision's
// address on the hub.
inline void serveFromHub(HttpsTestServer& server, const GeneratedPack& pack)
{
    for (const auto& [file, bytes] : pack.files) {
        const std::string hub = "/" + pack.repository.toStdString() + "/resolve/" + pack.revision.toStdString() + "/"
            + file.toStdString();
        server.expect("GET", hub, server.serveFile({.data = bytes.toStdString()}));
    }
}

} // namespace qm::test
