// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "core/PlacementLog.h"
#include "core/roles/DictationControl.h"

#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

// The floating recorder's state, level, texts and stop action. Main thread.
class FloatingRecorderViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dictation controller makes the floating recorder's model.")
    Q_PROPERTY(int state READ stateValue NOTIFY changed)
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(bool transcribing READ transcribing NOTIFY changed)
    // The level clamped to 0…1.
    Q_PROPERTY(double level READ level NOTIFY changed)
    Q_PROPERTY(bool startedFromUI READ startedFromUI NOTIFY changed)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString stopLabel READ stopLabel CONSTANT)

public:
    using State = DictationControl::State;

    explicit FloatingRecorderViewModel(QObject* parent = nullptr);

    void configure(bool startedFromUI, std::function<void()> onStop);
    // `permission`: in `permissionNeeded`, what keeps dictation from starting
    // and its cause, which the title names when it is known.
    void set(State state, float level, const CausedFailure& permission = {});

    int stateValue() const { return static_cast<int>(m_state); }
    bool listening() const { return m_state == State::listening; }
    bool transcribing() const { return m_state == State::transcribing; }
    double level() const { return m_level; }
    bool startedFromUI() const { return m_startedFromUI; }
    bool showsStop() const { return m_startedFromUI && listening(); }
    QString title() const;
    QString hint() const;
    QString stopLabel() const;

    // Runs the stop action, if any.
    Q_INVOKABLE void stop();
    // Lets the user drag the panel by its background.
    Q_INVOKABLE void startMove();
    // Where a part of the panel sits on the screen (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectOnScreen)
    {
        m_placements.noteOnScreen(part, rectOnScreen);
    }
    // Set by the window that shows the view.
    std::function<void()> moveWindow;

    // The first `count` user-perceived characters of `text`.
    static QString leadingGraphemes(const QString& text, int count);

signals:
    void changed();

private:
    State m_state = State::idle;
    double m_level = 0;
    bool m_startedFromUI = false;
    CausedFailure m_permission;
    std::function<void()> m_onStop;
    PlacementLog m_placements{QuillmarshLog::dictation, QStringLiteral("Floating recorder")};
};

} // namespace qm
