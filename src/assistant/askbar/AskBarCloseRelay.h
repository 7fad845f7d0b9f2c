// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

namespace qm {

// Runs a close action when the panel's content emits its `closeRequested()`
// signal, which QML declares and C++ cannot name at compile time.
class AskBarCloseRelay final : public QObject {
    Q_OBJECT
public:
    AskBarCloseRelay(QObject* content, std::function<void()> close)
        : QObject(content), m_close(std::move(close))
    {
        connect(content, SIGNAL(closeRequested()), this, SLOT(relay()));
    }

private slots:
    void relay()
    {
        if (m_close)
            m_close();
    }

private:
    std::function<void()> m_close;
};

} // namespace qm
