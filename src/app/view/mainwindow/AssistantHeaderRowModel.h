// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class MainWindowModel;
class SettingsWatch;

// The home section's header row: whether the recording pill shows, and its
// one trailing button, which starts a new chat while the assistant is on
// and otherwise leads to Models & Quality, where it can be turned on; where
// the language model cannot run, the button is disabled and its tooltip says
// why. Texts are in the interface language. Main thread only.
class AssistantHeaderRowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(bool showsRecordingPill READ showsRecordingPill NOTIFY changed)
    // "assistant.enabled": the button starts a new chat; otherwise it turns the assistant on.
    Q_PROPERTY(bool assistantEnabled READ assistantEnabled NOTIFY changed)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY changed)
    Q_PROPERTY(QString buttonSymbol READ buttonSymbol NOTIFY changed)
    Q_PROPERTY(QString buttonTooltip READ buttonTooltip NOTIFY changed)
    Q_PROPERTY(QString buttonAccessibleName READ buttonAccessibleName NOTIFY changed)
    Q_PROPERTY(QString buttonAccessibleHint READ buttonAccessibleHint NOTIFY changed)

public:
    explicit AssistantHeaderRowModel(MainWindowModel* window);

    bool showsRecordingPill() const;
    bool assistantEnabled() const;
    bool buttonEnabled() const;
    QString buttonSymbol() const;
    QString buttonTooltip() const;
    QString buttonAccessibleName() const;
    QString buttonAccessibleHint() const;

    // The button's action, whichever it shows.
    Q_INVOKABLE void pressButton();
    // Creates one chat titled "New chat" (stored in English in every
    // language) when the assistant store is ready for input. The store's
    // changing-conversation flag is set before this returns, so a second
    // press does nothing until the creation, which runs from the event loop,
    // has ended; a failure leaves its description as the store's error.
    Q_INVOKABLE void startNewChat();
    // Where the view put the button: "Header button at X,Y size WxH in the
    // window" in the log, for a script that presses it in the real window.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow)
    {
        m_placements.note(part, rectInWindow);
    }

signals:
    void changed();

private:
    bool isGenerating() const;
    // While the assistant is off: why it cannot be turned on here (a lookup
    // key); empty when it can, and always while it is on.
    QString cannotTurnOnReason() const;

    MainWindowModel& m_window;
    SettingsWatch* m_settings;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Header")};
};

} // namespace qm
