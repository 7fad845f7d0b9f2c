// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

// A source's whole text as the rows the reader draws: one row per line, a
// long line in pieces. Only the rows in view are ever laid out, so a text of
// millions of units opens at once. A row's text holds no line break, so a
// position inside the row's text item is a UTF-16 offset into the row, and
// the row's start turns it into an offset into the whole text; the break
// between two rows ("\n" or "\r\n") lies between them and is drawn by the rows
// themselves.
class ResearchSourceTextChunks : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the source reader")
    Q_PROPERTY(int count READ count CONSTANT)

public:
    enum Role { TextRole = Qt::UserRole + 1, StartRole, LengthRole };
    struct Chunk {
        qint64 start = 0;
        qint64 length = 0;
        bool operator==(const Chunk&) const = default;
    };
    // A line longer than this is cut, at a space where one is near.
    static constexpr qint64 longestChunk = 2000;

    explicit ResearchSourceTextChunks(QString text, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_chunks.size()); }
    const std::vector<Chunk>& chunks() const { return m_chunks; }

    // The row that holds a text offset: the last row starting at or before it.
    Q_INVOKABLE int chunkAt(qint64 offset) const;
    Q_INVOKABLE qint64 chunkStart(int row) const;
    Q_INVOKABLE qint64 chunkLength(int row) const;
    // A position inside a row's text item as an offset into the whole text, and back.
    Q_INVOKABLE qint64 textOffset(int row, int position) const;
    Q_INVOKABLE int rowPosition(int row, qint64 offset) const;

private:
    void addLine(qint64 start, qint64 end);

    QString m_text;
    std::vector<Chunk> m_chunks;
};

} // namespace qm
