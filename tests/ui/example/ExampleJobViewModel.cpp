#include "example/ExampleJobViewModel.h"

#include "core/Localization.h"

namespace qm::test {

ExampleJobViewModel::ExampleJobViewModel(ExampleJobController& controller, QObject* parent)
    : QObject(parent), m_controller(&controller)
{
    connect(&controller, &ExampleJobController::changed, this, &ExampleJobViewModel::changed);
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
