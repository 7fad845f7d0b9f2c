// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace qm::test {

// A file at the native path `native`, whose bytes need not be UTF-8 (no text
// path could name such a file), holding `contents`; removed when it goes, since
// QTemporaryDir cannot see it to remove it. A failure to write it fails the test.
class NativeNamedFile {
public:
    NativeNamedFile(QByteArray native, const QByteArray& contents) : m_native(std::move(native))
    {
        QFile file;
        const int fd = ::open(m_native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0) << m_native.toStdString();
        EXPECT_TRUE(fd >= 0 && file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        EXPECT_EQ(file.write(contents), contents.size());
    }
    ~NativeNamedFile() { ::unlink(m_native.constData()); }
    NativeNamedFile(const NativeNamedFile&) = delete;
    NativeNamedFile& operator=(const NativeNamedFile&) = delete;

private:
    QByteArray m_native;
};

} // namespace qm::test
