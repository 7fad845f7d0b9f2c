// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelTestSupport.h"

#include "models/SHA256Digest.h"
#include "support/TemporaryHome.h"
#include "support/models/Manifests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

namespace qm::test {

// Provides the files, folders and pack descriptions that the model tests work on. Work folders sit
// below the current temporary home, and packs are generated from small in-memory contents. A
// pack's digests and sizes are computed from those same contents, so writing the fixture's tree
// gives files that match its description until a test changes one.
void writeFile(const QString& path, const QByteArray& contents)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(contents);
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened reads as empty, so the result alone does not tell a missing
    // file from an empty one.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString sha256Hex(const QByteArray& contents)
{
    return SHA256Digest::hexString(SHA256Digest::of(contents));
}

void touchLater(const QString& path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Works in whole seconds and drops the fraction: 100.7 becomes 101.0, still later than before.
    // The contents stay untouched.
    struct timeval times[2] = {{st.st_atim.tv_sec, 0}, {st.st_mtim.tv_sec + 1, 0}};
    ::utimes(QFile::encodeName(path).constData(), times);
}

QString freshFolder(const QString& name)
{
    const QString path = TemporaryHome::current().path() + u"/work/"_qs + name;
    // Cleared before it is created, so reusing a name never exposes files from an earlier use.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

void PackFixture::writeTree(const QString& directory) const
{
    for (const auto& [path, data] : contents)
        writeFile(directory + u'/' + path, data);
}

PackFixture makePack(const QString& id, const QString& repository)
{
    PackFixture fixture;
    // The id is part of the first two files, so packs with different ids differ in those digests.
    // tokens.txt is the same in every pack.
    fixture.contents = {
        {u"config.json"_qs, QByteArray("{\"model\": \"") + id.toUtf8() + "\"}"},
        {u"onnx/model.bin"_qs, QByteArray(4096, 'm') + id.toUtf8()},
        {u"onnx/tokens.txt"_qs, QByteArray("a\nb\nc\n")},
    };
    auto& pack = fixture.pack;
    pack.id = id;
    pack.displayName = u"Test pack"_qs;
    pack.repository = repository;
    pack.revision = u"0123456789abcdef0123456789abcdef01234567"_qs;
    pack.installDirectory = id;
    pack.redistributionStatus = RegionalModelDistribution::RedistributionStatus::approved;
    pack.licenses = {RegionalModelDistribution::LicenseRequirement{
        u"MIT"_qs, u"MIT License"_qs, u"https://example.com/license"_qs, u"LICENSE"_qs, {}, {}, {}, false, {}}};
    pack.allowsUpstreamFallback = true;
    // Runs after the contents are final, because digests and sizes are taken from them here. For
    // test-pack, model.bin counts 4096 + 9 = 4105 bytes.
    for (const auto& [path, data] : fixture.contents)
        pack.files.push_back({path, sha256Hex(data), data.size(), std::nullopt, std::nullopt});
    return fixture;
}

RegionalModelDistribution::Pack validPack(const QString& id)
{
    return makePack(id).pack;
}

RegionalModelDistribution::Manifest validManifest(RegionalModelDistribution::ManifestStatus status)
{
    return manifestOf({validPack()}, status);
}

} // namespace qm::test
