// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

class HelpWindowControl;
class ProductHealth;
class UserDefaults;

// The Help & Feedback pane: the card that opens the Help & Feedback window,
// and the two opt-in consents of product health (technical errors and usage
// statistics) with their explanation and the privacy policy. A consent is
// switched through product health, which stores the consent's revision when
// it is given, removes the key when it is withdrawn and then drops what that
// channel had pending. Main thread.
class SupportPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section")
    Q_PROPERTY(bool diagnosticsConsent READ diagnosticsConsent WRITE setDiagnosticsConsent NOTIFY consentChanged)
    Q_PROPERTY(bool usageConsent READ usageConsent WRITE setUsageConsent NOTIFY consentChanged)
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY textsChanged)
    Q_PROPERTY(bool privacyAvailable READ privacyAvailable CONSTANT)
    Q_PROPERTY(bool canOpenSupport READ canOpenSupport CONSTANT)

public:
    struct Context {
        ProductHealth* health = nullptr;             // required
        HelpWindowControl* helpWindow = nullptr;     // none: "Open support" is disabled
        QUrl privacyPolicy;                          // empty: the pane says none is configured
        // Whether the build has a server for reports to go to; without one
        // the privacy note says nothing leaves the computer.
        bool hasReportServer = false;
        std::function<void(const QUrl&)> openUrl;    // none: the desktop's browser
    };

    explicit SupportPaneModel(Context context, QObject* parent = nullptr);

    bool diagnosticsConsent() const;
    void setDiagnosticsConsent(bool granted);
    bool usageConsent() const;
    void setUsageConsent(bool granted);
    // The consent switches' titles, descriptions and the privacy note, as
    // the help and feedback sheet words them.
    QVariantMap texts() const;
    bool privacyAvailable() const { return !m_context.privacyPolicy.isEmpty(); }
    bool canOpenSupport() const;

    // Opens the Help & Feedback window for a general question.
    Q_INVOKABLE void openSupport();
    Q_INVOKABLE void openPrivacy();

signals:
    void consentChanged();
    void textsChanged();

private:
    Context m_context;
};

} // namespace qm
