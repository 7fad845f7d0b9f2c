// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/ResearchRepositoryFixture.h"

#include "research/import/ResearchOriginalSnapshot.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace qm::test {

ResearchRepositoryFixture::ResearchRepositoryFixture() : repository(repositoryWith()) {}

std::unique_ptr<ResearchRepository> ResearchRepositoryFixture::repositoryWith(ResearchRepository::MoveSourceFile move) const
{
    return std::make_unique<ResearchRepository>(root(), std::move(move));
}

QString ResearchRepositoryFixture::outsideFile(const QString& name, const QByteArray& bytes) const
{
    QDir().mkpath(m_dir.path() + u"/import"_qs);
    const QString path = m_dir.path() + u"/import/"_qs + name;
    writeBytes(path, bytes);
    return path;
}

void ResearchRepositoryFixture::writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray ResearchRepositoryFixture::bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned ResearchRepositoryFixture::modeOf(const QString& path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
}

bool ResearchRepositoryFixture::exists(const QString& path)
{
    struct stat info{};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

ResearchSource ResearchRepositoryFixture::sourceNumbered(int number, const QString& text)
{
    ResearchSource source = researchSource(text, QStringLiteral("%1-2222-4333-8444-555555555555").arg(number, 8, 10, QChar(u'0')));
    source.createdAt = 100 + number;
    return source;
}

ResearchSource ResearchRepositoryFixture::savedWithOriginal(ResearchRepository& target, int number, const QString& fileName)
{
    ResearchSource source = sourceNumbered(number);
    const QString original = outsideFile(fileName, "original bytes " + QByteArray::number(number));
    const QString digest = ResearchOriginalSnapshot::digest(original).digest;
    source.originalRelativePath = target.saveOriginal(original, source.id, digest);
    source.originalDigest = digest;
    target.saveSource(source);
    return source;
}

} // namespace qm::test
