// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace qm::test {

// The file at `path`, written with the bytes in place of what it held (the
// test fails when it cannot): its path, to hand on to the code that reads it.
// Named apart from the models tests' writeFile, which some programs link too.
inline QString writtenFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    return path;
}

} // namespace qm::test
