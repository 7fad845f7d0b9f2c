// SPDX-License-Identifier: GPL-3.0-or-later
// The voice pieces' Qt Quick tests: the QML cases in this folder run against
// the assistant's QML module, with a voice model over no microphone and
// in-memory settings, in a temporary home.
#include "AssistantComposerVoiceModel.h"

#include "assistant/view/AssistantViewModule.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/TemporaryHome.h"
#include "ui/Appearance.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

namespace {

class VoiceQuickTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        m_appearance = std::make_unique<qm::Appearance>(m_defaults);
        qm::AssistantViewModule::prepareEngine(*engine, m_appearance.get());
        m_voice = std::make_unique<qm::AssistantComposerVoiceModel>(nullptr, &m_defaults);
        engine->rootContext()->setContextProperty(QStringLiteral("testVoiceModel"), m_voice.get());
    }

private:
    qm::InMemoryUserDefaults m_defaults;
    std::unique_ptr<qm::Appearance> m_appearance;
    std::unique_ptr<qm::AssistantComposerVoiceModel> m_voice;
};

} // namespace

int main(int argc, char** argv)
{
    qm::test::TemporaryHome home;
    VoiceQuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "qm_assistant_voice_quick_tests", nullptr, &setup);
}

#include "VoiceQuickTestMain.moc"
