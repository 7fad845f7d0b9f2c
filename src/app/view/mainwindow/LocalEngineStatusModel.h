// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "LocalEngineStatus.h"
#include "SpeechServerInstallCheck.h"
#include "ui/QuillmarshStatusTone.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class MainWindowModel;
class SettingsWatch;
class UserDefaults;

// The local-engine pill at the top of the home section: its lamp, its two
// texts, its tooltip and accessibility texts, and its action, which opens
// Models & Quality. Everything is derived again whenever one of its inputs
// changes: the transcription service, the engine settings, the model
// downloads, the model inventory, the adaptive setup's phase, the speech
// server, the local voice (through the read-aloud router) and the interface
// language. Main thread only.
class LocalEngineStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the main window model")
    Q_PROPERTY(qm::StatusTones::QuillmarshStatusTone tone READ tone NOTIFY changed)
    Q_PROPERTY(bool preparing READ preparing NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString stateText READ stateText NOTIFY changed)
    Q_PROPERTY(QString modelText READ modelText NOTIFY changed)
    Q_PROPERTY(QString tooltip READ tooltip NOTIFY changed)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
    Q_PROPERTY(QString accessibleHint READ accessibleHint NOTIFY changed)

public:
    explicit LocalEngineStatusModel(MainWindowModel* window,
                                    SpeechServerInstallCheck::Probe probe = &SpeechServerInstallation::probe);
    ~LocalEngineStatusModel() override;

    // What the pill shows, all in the interface language.
    struct Presentation {
        LocalEngineStatus status;
        QString stateText;      // "Local engine · Ready"
        QString modelText;      // "Quality: Efficient local AI", or "Model: <name>" with names shown
        QString tooltip;        // the status's help with names shown, else the lamp's summary
        QString accessibleName; // "Local engine: Ready. <model>"
        QString accessibleHint; // the tooltip, then "Open Models & Quality"
        friend bool operator==(const Presentation&, const Presentation&) = default;
    };

    const Presentation& presentation() const { return m_presentation; }
    SystemLamp lamp() const { return m_presentation.status.lamp; }
    QuillmarshStatusTone tone() const { return systemLampTone(lamp()); }
    bool preparing() const { return lamp() == SystemLamp::preparing; }
    bool failed() const { return lamp() == SystemLamp::failed; }
    QString stateText() const { return m_presentation.stateText; }
    QString modelText() const { return m_presentation.modelText; }
    QString tooltip() const { return m_presentation.tooltip; }
    QString accessibleName() const { return m_presentation.accessibleName; }
    QString accessibleHint() const { return m_presentation.accessibleHint; }

    // The pill's action: the settings section on Models & Quality.
    Q_INVOKABLE void openModelsAndQuality();
    // The chevron's menu: Activity, where the engines' work and failures are listed.
    Q_INVOKABLE void openActivity();

    // Derives everything again from the inputs as they stand now.
    void recompute();

signals:
    void changed();

private:
    void observeInputs();
    LocalEngineStatus::Inputs gatherInputs() const;
    Presentation present(const LocalEngineStatus& status) const;
    // The chosen built-in language model is on disk as the last verified scan
    // found it; true before one.
    bool isLanguageModelOnDisk() const;
    // Asks the installation check again while a role runs on the speech server.
    void refreshInstallCheckIfUsed();
    void inputChanged();
    static void logLamp(SystemLamp lamp);
    const UserDefaults& defaults() const;

    MainWindowModel& m_window;
    SpeechServerInstallCheck* m_installCheck;
    SettingsWatch* m_settings = nullptr;
    Presentation m_presentation;
};

} // namespace qm
