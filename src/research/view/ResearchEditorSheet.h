// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

class ResearchStore;

// What the workspace's editor sheets share: the store's busy flag and
// message, which the sheet shows under its content, and the confirm flow.
// A confirm runs one store operation; the sheet asks to close only when the
// store reports that it saved. A refusal, silent or with a message, keeps the
// sheet open with everything typed, so a long paste is never lost. Main thread.
class ResearchEditorSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace for its sheet")
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY storeChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY storeChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY canConfirmChanged)
    Q_PROPERTY(bool isConfirming READ isConfirming NOTIFY canConfirmChanged)

public:
    explicit ResearchEditorSheet(ResearchStore& store, QObject* parent = nullptr);

    bool isBusy() const;
    QString errorMessage() const;
    bool isConfirming() const { return m_confirming; }
    // The sheet's own rule, a busy store and a confirm under way all disable it.
    bool canConfirm() const;

    Q_INVOKABLE void confirm();

signals:
    void storeChanged();
    void canConfirmChanged();
    // The confirm saved: the sheet closes.
    void closeRequested();

protected:
    using Saved = std::function<void(bool)>;
    // The sheet's validation of what is typed.
    virtual bool fieldsAllowConfirm() const = 0;
    // The store operation with the sheet's current values.
    virtual void save(Saved saved) = 0;
    ResearchStore& store() const { return *m_store; }

private:
    QPointer<ResearchStore> m_store;
    bool m_confirming = false;
};

} // namespace qm
