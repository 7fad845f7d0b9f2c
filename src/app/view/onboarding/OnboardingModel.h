// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "OnboardingContext.h"
#include "PackageStepModel.h"
#include "PermissionsStepModel.h"
#include "WelcomeStepModel.h"
#include "speech/view/SupertonicTermsSheetModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <memory>
#include <stop_token>

namespace qm {

// The first-run flow's frame: three steps (welcome, permissions, package),
// the step counter, Back / Continue / Done and the cancel button of a running
// install, the start-up task that places the flow on the right step, and what
// finishing writes. The step is the only state of its own; it starts anew
// each time the flow appears. Done is the only way out, and only once the
// setup controller is ready to use. Main thread.
class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application object")
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(int stepCount READ stepCount CONSTANT)
    Q_PROPERTY(WelcomeStepModel* welcome READ welcome CONSTANT)
    Q_PROPERTY(PermissionsStepModel* permissions READ permissions CONSTANT)
    Q_PROPERTY(PackageStepModel* packageStep READ packageStep CONSTANT)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(QString headingAccessibleName READ headingAccessibleName NOTIFY changed)
    Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
    Q_PROPERTY(QString lockupName READ lockupName CONSTANT)
    Q_PROPERTY(bool isInstalling READ isInstalling NOTIFY changed)
    Q_PROPERTY(bool showsPackageControls READ showsPackageControls NOTIFY changed)
    Q_PROPERTY(bool showsBack READ showsBack NOTIFY changed)
    Q_PROPERTY(bool showsContinue READ showsContinue NOTIFY changed)
    Q_PROPERTY(bool showsDone READ showsDone NOTIFY changed)
    Q_PROPERTY(QString cancelTitle READ cancelTitle NOTIFY changed)
    Q_PROPERTY(SupertonicTermsSheetModel* voiceTerms READ voiceTerms CONSTANT)
    Q_PROPERTY(bool showsVoiceTerms READ showsVoiceTerms NOTIFY voiceTermsShownChanged)
public:
    static constexpr int stepCountValue = 3;

    explicit OnboardingModel(OnboardingContext context, QObject* parent = nullptr);
    ~OnboardingModel() override;

    static int clampStep(int step) { return std::clamp(step, 0, stepCountValue - 1); }

    int step() const { return m_step; }
    int stepCount() const { return stepCountValue; }
    WelcomeStepModel* welcome() { return &m_welcome; }
    PermissionsStepModel* permissions() { return &m_permissions; }
    PackageStepModel* packageStep() { return &m_package; }

    // "STEP 2 OF 3" in the interface language.
    QString counterText() const;
    // The current step's heading followed by the counter: the heading takes the
    // accessibility focus on every step change, and no announcement call
    // exists here, so its name carries the position.
    QString headingAccessibleName() const;
    QString versionText() const;
    QString lockupName() const { return QStringLiteral("Quillmarsh"); }
    // The application's version, or "0.8" when it has none.
    static QString applicationVersion();

    bool isInstalling() const;
    bool showsPackageControls() const;
    bool showsBack() const { return m_step >= 1; }
    bool showsContinue() const { return m_step < stepCountValue - 1; }
    bool showsDone() const;
    QString cancelTitle() const { return m_package.cancelTitle(); }

    // The voice licence sheet; none without a settings store.
    SupertonicTermsSheetModel* voiceTerms() { return m_voiceTerms.get(); }
    bool showsVoiceTerms() const { return m_showsVoiceTerms; }
    Q_INVOKABLE void showVoiceTerms();

    // The flow came on screen at `initialStep` (clamped): runs the start-up
    // task, which scans when there is no hardware yet (not while installing)
    // and then moves to the package step when onboarding was done before and
    // setup is required. A new appearance replaces the previous task.
    Q_INVOKABLE void appear(int initialStep);
    // The flow went away: its start-up task stops.
    Q_INVOKABLE void disappear();
    // The application became active again.
    Q_INVOKABLE void applicationActivated();

    Q_INVOKABLE void back();
    Q_INVOKABLE void next();
    // Return: Continue, the package step's main button, or Done.
    Q_INVOKABLE void defaultAction();
    // Done: writes the telemetry flags and "onboarding.done", then emits
    // `finished`; nothing at all while the setup is not ready to use.
    Q_INVOKABLE void finish();
    Q_INVOKABLE void cancelInstall();

signals:
    void stepChanged();
    void changed();
    void finished();
    void voiceTermsShownChanged();

private:
    void setStep(int step);
    void finishStartup();
    void setVoiceTermsShown(bool shown);

    OnboardingContext m_context;
    WelcomeStepModel m_welcome;
    PermissionsStepModel m_permissions;
    PackageStepModel m_package;
    std::unique_ptr<SupertonicTermsSheetModel> m_voiceTerms;
    bool m_showsVoiceTerms = false;
    int m_step = 0;
    std::unique_ptr<std::stop_source> m_startup;
};

} // namespace qm
