// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "health/view/DiagnosticsSheetModel.h"
#include "health/view/FeedbackSheetModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

// What the Help & Feedback window shows: the help and feedback sheet, made
// afresh each time the window opens (its draft is dropped when it closes),
// and, above it, the "What went wrong" sheet while one is open. Main thread.
class HelpWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the help and feedback window")
    Q_PROPERTY(FeedbackSheetModel* feedback READ feedback NOTIFY changed)
    Q_PROPERTY(DiagnosticsSheetModel* diagnostics READ diagnostics NOTIFY changed)
public:
    using FeedbackFactory = std::function<FeedbackSheetModel*(FeedbackContext context, QObject* parent)>;
    using DiagnosticsFactory = std::function<DiagnosticsSheetModel*(const QString& context, QObject* parent)>;

    HelpWindowModel(FeedbackFactory makeFeedback, DiagnosticsFactory makeDiagnostics, QObject* parent = nullptr);

    FeedbackSheetModel* feedback() const { return m_feedback; }
    DiagnosticsSheetModel* diagnostics() const { return m_diagnostics; }

    // A fresh sheet, unless one is already shown.
    void showFeedback(FeedbackContext context);
    // The window closed: its sheets go.
    void dropSheets();
    void showDiagnostics(const QString& context);
    // "What went wrong" from the help and feedback sheet.
    Q_INVOKABLE void openDiagnostics();
    Q_INVOKABLE void closeDiagnostics();

signals:
    void changed();
    // The help and feedback sheet's Close.
    void closeRequested();

private:
    FeedbackFactory m_makeFeedback;
    DiagnosticsFactory m_makeDiagnostics;
    QPointer<FeedbackSheetModel> m_feedback;
    QPointer<DiagnosticsSheetModel> m_diagnostics;
};

} // namespace qm
