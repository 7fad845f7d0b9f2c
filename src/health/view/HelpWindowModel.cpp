// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/view/HelpWindowModel.h"

namespace qm {

HelpWindowModel::HelpWindowModel(FeedbackFactory makeFeedback, DiagnosticsFactory makeDiagnostics, QObject* parent)
    : QObject(parent), m_makeFeedback(std::move(makeFeedback)), m_makeDiagnostics(std::move(makeDiagnostics))
{
}

void HelpWindowModel::showFeedback(FeedbackContext context)
{
    if (m_feedback)
        return;
    m_feedback = m_makeFeedback(context, this);
    connect(m_feedback, &FeedbackSheetModel::closeRequested, this, &HelpWindowModel::closeRequested);
    emit changed();
}

void HelpWindowModel::dropSheets()
{
    if (m_feedback)
        m_feedback->deleteLater();
    if (m_diagnostics)
        m_diagnostics->deleteLater();
    m_feedback = nullptr;
    m_diagnostics = nullptr;
    emit changed();
}

void HelpWindowModel::showDiagnostics(const QString& context)
{
    if (m_diagnostics)
        return;
    m_diagnostics = m_makeDiagnostics(context, this);
    connect(m_diagnostics, &DiagnosticsSheetModel::dismissRequested, this, &HelpWindowModel::closeDiagnostics);
    emit changed();
}

void HelpWindowModel::openDiagnostics()
{
    showDiagnostics(QStringLiteral("help and feedback"));
}

void HelpWindowModel::closeDiagnostics()
{
    if (!m_diagnostics)
        return;
    m_diagnostics->deleteLater();
    m_diagnostics = nullptr;
    emit changed();
}

} // namespace qm
