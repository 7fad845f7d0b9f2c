// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace qm::test {

// Files a documents test writes for itself, in a folder removed with it.
class DocumentTestFiles {
public:
    QString write(const QString& name, const QByteArray& bytes);
    QString path(const QString& name) const { return m_folder.filePath(name); }

private:
    QTemporaryDir m_folder;
};

// Writes `bytes` to `path`, making its folders; a failure fails the test.
void writeBytes(const QString& path, const QByteArray& bytes);
// The file's bytes; empty when it cannot be read.
QByteArray contentsOf(const QString& path);

// Russian text in the Windows-1251 code page (letters А–я and ASCII only).
QByteArray windows1251(const QString& text);

} // namespace qm::test
