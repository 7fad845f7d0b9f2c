// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/DictationControl.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

// What the indicator at the caret shows: the dictation's state and the
// microphone's level, with the values the view draws from them. Main thread.
class CursorHUDModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dictation controller makes the indicator's model.")
    Q_PROPERTY(int state READ stateValue NOTIFY changed)
    Q_PROPERTY(bool listening READ listening NOTIFY changed)
    Q_PROPERTY(bool transcribing READ transcribing NOTIFY changed)
    Q_PROPERTY(double level READ level NOTIFY changed)
    // 1 + min(0.6, level × 3): how far the listening ring grows.
    Q_PROPERTY(double ringScale READ ringScale NOTIFY changed)
    // min(1, max(0.2, level × 3)): the bars' share of their full height.
    Q_PROPERTY(double loudness READ loudness NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)

public:
    using State = DictationControl::State;

    explicit CursorHUDModel(QObject* parent = nullptr);

    void set(State state, float level);
    State state() const { return m_state; }
    int stateValue() const { return static_cast<int>(m_state); }
    bool listening() const { return m_state == State::listening; }
    bool transcribing() const { return m_state == State::transcribing; }
    double level() const { return m_level; }
    double ringScale() const;
    double loudness() const;
    QString accessibleName() const;

signals:
    void changed();

private:
    State m_state = State::idle;
    double m_level = 0;
};

} // namespace qm
