// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/mainwindow/QuillmarshNav.h"
#include "library/view/HistoryViewWindow.h"

#include <QObject>

#include <optional>

namespace qm {

class MainWindowModel;
class TranscriptWriter;

// The library view's way to the main window: the item the window asks for,
// the folder of readable transcripts, and the section the user chose while an
// open edit held the library on screen. Main thread only.
class LibraryWindowAdapter final : public QObject, public HistoryViewWindow {
    Q_OBJECT

public:
    // `writer` keeps the readable mirror whose folder the library opens.
    LibraryWindowAdapter(MainWindowModel& window, TranscriptWriter& writer, QObject* parent = nullptr);

    std::optional<QUuid> initialSelection() const override;
    void openHistoryFolder() override;
    void continueLeaving() override;

    // Remembers where the user wanted to go while the library held them.
    void holdLeaving(QuillmarshNav next) { m_pendingNav = next; }

private:
    MainWindowModel& m_window;
    TranscriptWriter& m_writer;
    std::optional<QuillmarshNav> m_pendingNav;
};

} // namespace qm
