// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace qm {

class AdaptiveSetupControl;
class ApplicationPackage;
class UpdateChecker;

// The About pane: the installed version with a manual update check, the
// privacy statement, where readable transcripts are saved and the product's
// highlights. It keeps no state: the check follows the update service.
// Main thread.
class AboutPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section")
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool canCheck READ canCheck NOTIFY updatesChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY updatesChanged)
    Q_PROPERTY(QString historyFolder READ historyFolder CONSTANT)
    Q_PROPERTY(QString transcriptionHighlight READ transcriptionHighlight NOTIFY textsChanged)

public:
    struct Context {
        const ApplicationPackage* package = nullptr; // none: "— (—)"
        UpdateChecker* updates = nullptr;            // none: no check, and the status says so
        QString historyFolder;                       // the readable transcripts' folder
        std::function<void()> showHistoryFolder;     // creates the folder when missing and shows it
        std::shared_ptr<AdaptiveSetupControl> setup; // none: nothing known of the speech engines
    };

    explicit AboutPaneModel(Context context, QObject* parent = nullptr);

    // "<version> (<build>)", an em dash for each value the package lacks.
    static QString versionText(const ApplicationPackage* package);
    QString versionText() const { return versionText(m_context.package); }
    // Neither a check runs nor is one refused.
    bool canCheck() const;
    QString statusLine() const;
    QString historyFolder() const { return m_context.historyFolder; }
    // The "Transcription" highlight: multilingual only where the installed
    // speech engines transcribe more than one language (or nothing is known yet).
    QString transcriptionHighlight() const;

    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void showHistoryFolder();

signals:
    void updatesChanged();
    void textsChanged();

private:
    Context m_context;
};

} // namespace qm
