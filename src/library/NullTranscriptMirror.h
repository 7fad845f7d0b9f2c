// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/NullRole.h"
#include "library/TranscriptMirror.h"

namespace qm {

// No readable mirror: no copies and no aggregates.
class NullTranscriptMirror final : public NullRole<TranscriptMirror> {
public:
    NullTranscriptMirror() : NullRole(QStringLiteral("The readable transcript mirror")) {}
    // The empty optional tells the caller that the item has no readable copy, whatever item or
    // folder is asked about.
    std::optional<QString> fileURL(const HistoryItem&, const QString&) override { return noted(std::optional<QString>()); }
    void update(const HistoryItem&, const std::vector<HistoryItem>&) override { noteUse(); }
    // False for any pair of arguments, since there is no aggregate here that could match.
    bool aggregateMatches(const QString&, const QString&) override { return noted(false); }
    void rebuildChannelAggregate(const QString&, const std::vector<HistoryItem>&, const QString&) override { noteUse(); }
    // An empty string stands for "no path", so callers must test for it before using the result as
    // a file name.
    QString aggregatePath(const QString&, const QString&) override { return noted(QString()); }
};

} // namespace qm
