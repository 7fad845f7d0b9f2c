// SPDX-License-Identifier: GPL-3.0-or-later
#include "example/ExampleJobViewModel.h"

#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

namespace qm::test {

// Presents a controller's state to a view. Each controller change refills the step model before
// changed() goes out, while note, tone and canCancel ask the controller whenever they are read. A
// language change announces only the two localized texts. The controller is not owned: once it is
// destroyed the guarded pointer is null, and the note is empty, the tone Success and cancelling
// impossible.
ExampleJobViewModel::ExampleJobViewModel(ExampleJobController& controller, QObject* parent)
    : QObject(parent), m_controller(&controller)
{
    readController();
    connect(&controller, &ExampleJobController::changed, this, &ExampleJobViewModel::readController);
    connect(&InterfaceLanguage::shared(), &InterfaceLanguage::changed, this, &ExampleJobViewModel::textsChanged);
}

void ExampleJobViewModel::readController()
{
    m_steps.setSteps(m_controller ? m_controller->steps() : QList<ExampleJobStep>());
    emit changed();
}

QString ExampleJobViewModel::title() const
{
    return localized(QStringLiteral("Transcription"));
}

QString ExampleJobViewModel::note() const
{
    return m_controller ? m_controller->statusNote() : QString();
}

int ExampleJobViewModel::tone() const
{
    // Failure is tested first, so a job that is both failed and running shows Danger.
    if (m_controller && m_controller->lastJobFailed())
        return int(QuillmarshStatusTone::Danger);
    return int(m_controller && m_controller->isRunning() ? QuillmarshStatusTone::Information : QuillmarshStatusTone::Success);
}

bool ExampleJobViewModel::canCancel() const
{
    return m_controller && m_controller->isRunning();
}

QString ExampleJobViewModel::cancelTitle() const
{
    return localized(QStringLiteral("Cancel"));
}

void ExampleJobViewModel::cancel()
{
    if (canCancel())
        m_controller->cancel();
}

} // namespace qm::test
