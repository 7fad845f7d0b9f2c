// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentTestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace qm::test {

// Helpers that put exact bytes on disk for the document tests and read them back. This one creates
// the parent folders and records a test failure if the file cannot be opened or fully written,
// while the class method expects its folder to exist and returns the path even when opening fails.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString DocumentTestFiles::write(const QString& name, const QByteArray& bytes)
{
    const QString target = m_folder.filePath(name);
    QFile file(target);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return target;
}

QByteArray windows1251(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The letters А to я are contiguous in both encodings, so one offset serves: U+0410 gives
        // 0xC0 and U+044F gives 0xFF. Ё and ё lie outside that run and are mapped separately.
        if (u >= 0x0410 && u <= 0x044F)
            bytes.append(char(u - 0x0410 + 0xC0));
        else if (u == 0x0451)
            bytes.append(char(0xB8));
        else if (u == 0x0401)
            bytes.append(char(0xA8));
        else
            bytes.append(char(u));
    }
    return bytes;
}

} // namespace qm::test
