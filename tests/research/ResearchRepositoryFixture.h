// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchFixtures.h"
#include "research/repository/ResearchRepository.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

// A repository over a fresh folder, with small helpers to lay files out and
// read them back.
class ResearchRepositoryFixture : public ::testing::Test {
protected:
    ResearchRepositoryFixture();

    QString root() const { return m_dir.path() + QStringLiteral("/research/v1"); }
    QString at(const QString& relative) const { return root() + u'/' + relative; }
    // A repository over the root with the default move, or `move`.
    std::unique_ptr<ResearchRepository> repositoryWith(ResearchRepository::MoveSourceFile move = {}) const;

    // A file outside the storage folder, for saveOriginal.
    QString outsideFile(const QString& name, const QByteArray& bytes) const;
    static void writeBytes(const QString& path, const QByteArray& bytes);
    static QByteArray bytesOf(const QString& path);
    static unsigned modeOf(const QString& path);
    static bool exists(const QString& path);

    // A source with an id of its own.
    static ResearchSource sourceNumbered(int number, const QString& text = QStringLiteral("The river ran on."));
    // The source saved with an original copied in; returns it with its path.
    ResearchSource savedWithOriginal(ResearchRepository& repository, int number, const QString& fileName = u"book.txt"_qs);

    QTemporaryDir m_dir;
    std::unique_ptr<ResearchRepository> repository;
};

} // namespace qm::test
