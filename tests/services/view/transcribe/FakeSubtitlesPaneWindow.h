// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/transcribe/SubtitlesPaneWindow.h"

#include <QStringList>

namespace qm::test {

// The subtitles pane's window fields, held here; section changes and reported
// failures are recorded.
class FakeSubtitlesPaneWindow final : public SubtitlesPaneWindow {
public:
    std::optional<QUuid> subtitleItemID() const override { return itemID; }
    // The field is assigned before the signal, so a listener that reads it back sees the new
    // value. The signal is sent even if the value is the same.
    void setSubtitleItemID(const std::optional<QUuid>& id) override
    {
        itemID = id;
        emit changed();
    }
    std::optional<HistoryItem> subtitleDeleteTarget() const override { return deleteTarget; }
    void setSubtitleDeleteTarget(const std::optional<HistoryItem>& item) override
    {
        deleteTarget = item;
        emit changed();
    }
    void open(Destination destination) override
    {
        // Indexed by the enumerator's value, so the names must stay in the order of Destination;
        // value 1 is recorded as "translate".
        static const char* const names[] = {"transcribe", "translate", "activity"};
        opened << QString::fromLatin1(names[int(destination)]);
    }
    void reportFailure(const QString& text) override { failures << text; }

    // Public, so a test can set these directly, without the changed signal that the setters send.
    std::optional<QUuid> itemID;
    std::optional<HistoryItem> deleteTarget;
    QStringList opened;
    QStringList failures;
};

} // namespace qm::test
