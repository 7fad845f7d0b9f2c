// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm {

// Joins token pieces into whole characters: a token may end inside a UTF-8
// sequence (byte tokens of a rare letter), and the rest comes with the next.
// `append` returns the text that is complete so far and keeps the remainder.
class Utf8PieceAssembler {
public:
    QString append(const QByteArray& bytes);

private:
    QByteArray m_pending;
};

} // namespace qm
