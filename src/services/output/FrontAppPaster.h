// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/PasteControl.h"
#include "platform/KeyPoster.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QClipboard;

namespace qm {

// Inserts text at the caret of the application in front: the text goes on
// the clipboard, Ctrl+V follows 0.05 s later, and 1.2 s after the call the
// clipboard gets back what it held before, but only while it still holds the
// pasted text (the user may have copied something meanwhile). Pastes that
// overlap share the copy taken before the first of them; only the restore of
// the last one acts. Where no keystroke can be posted the text is left on the
// clipboard for the user to paste. Main thread only.
class FrontAppPaster final : public PasteControl {
public:
    using Delay = std::chrono::milliseconds;
    // Runs `job` on the main thread after `delay`.
    using Scheduler = std::function<void(Delay delay, std::function<void()> job)>;

    static constexpr Delay keystrokeDelay{50};
    static constexpr Delay restoreDelay{1200};

    struct Dependencies {
        QClipboard* clipboard = nullptr;    // default: the application's clipboard
        std::unique_ptr<KeyPoster> poster;   // default: the poster of this desktop
        Scheduler schedule;                  // default: a single-shot timer
    };

    FrontAppPaster();
    explicit FrontAppPaster(Dependencies dependencies);
    ~FrontAppPaster() override;

    PasteResult pasteIntoFrontApp(const QString& text) override;

private:
    // Every format of the clipboard's data, with its bytes.
    using ClipboardCopy = std::vector<std::pair<QString, QByteArray>>;

    ClipboardCopy copyClipboard() const;
    void postKeystroke();
    void restoreClipboard();

    QClipboard* m_clipboard;
    std::unique_ptr<KeyPoster> m_poster;
    Scheduler m_schedule;
    QObject m_timerContext; // cancels pending steps when the paster goes
    int m_pendingPasteCount = 0;
    std::optional<ClipboardCopy> m_saved;
    QString m_lastPastedText;
};

} // namespace qm
