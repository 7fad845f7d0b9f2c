// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace qm {

// Runs of Latin-script words inside a text: each starts at an ASCII letter and
// goes on over ASCII letters, numbers, "-", "_" and "."; a run is kept when it
// has at least `minimumLength` characters. Ranges are UTF-16 positions [from, to).
std::vector<std::pair<qsizetype, qsizetype>> latinLetterRuns(const QString& text, qsizetype minimumLength);

struct ProtectedText {
    QString masked;
    QStringList tokens;
};

// Every Latin run of three or more characters replaced by "〘i〙" in order;
// the runs themselves in `tokens`.
ProtectedText protectLatinTokens(const QString& text);
// The placeholder of token i.
QString latinTokenPlaceholder(qsizetype index);
// Every exact placeholder of the list replaced by its token, from 0 upwards.
QString restoreLatinTokens(QString text, const QStringList& tokens);

} // namespace qm
