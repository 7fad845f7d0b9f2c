// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qm::library {

class IndexConnection;

// What the library index's readers read of the kept items' texts: whole, or
// folded for the literal matching. Each call answers LibraryIndex's of the
// same name, and none when the connection is closed.
class IndexTextReads {
public:
    // Each returns whether the walk goes on.
    using TextTaker = std::function<bool(const QString& path, QString text)>;
    using FoldedTaker = std::function<bool(qint64 document, QByteArrayView folded)>;
    using HoldsTaker = std::function<bool(qint64 document, bool holds)>;

    explicit IndexTextReads(IndexConnection& connection) : m_connection(connection) {}

    bool eachText(const TextTaker& take);
    bool eachFoldedText(const std::vector<qint64>& documents, const FoldedTaker& take);
    bool foldedTextsHolding(const std::vector<qint64>& documents, QByteArrayView needle, const HoldsTaker& take);
    std::optional<QString> textOf(const QString& path);
    std::optional<QString> textOfDocument(qint64 document);

private:
    IndexConnection& m_connection;
};

} // namespace qm::library
