// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/WrittenFile.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace qm::test {

// The fixture of a reader of one file: a folder of the test's own, each text
// written in turn to the same file in it, and the code of the `Error` the
// reader throws for a text.
template <typename Error>
class FileReaderTest : public ::testing::Test {
protected:
    // `fileName` is the file's name in the folder; `read` reads the file at a path.
    FileReaderTest(QString fileName, std::function<void(const QString&)> read)
        : m_fileName(std::move(fileName)), m_read(std::move(read))
    {
    }

    // Writes the text in place of what the file held; the file's path.
    QString write(const QByteArray& text) { return writtenFile(folder.filePath(m_fileName), text); }

    // The code of the error that reading the text throws; 0 when it throws none.
    int errorCode(const QByteArray& text)
    {
        try {
            m_read(write(text));
        } catch (const Error& error) {
            return error.code();
        }
        return 0;
    }

    QTemporaryDir folder;

private:
    QString m_fileName;
    std::function<void(const QString&)> m_read;
};

} // namespace qm::test
