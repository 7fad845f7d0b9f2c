// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qm {

class AdaptiveSetupController;
class AppSettings;
class DictationHistory;
class LaunchAtLoginSwitch;
class PhoneLinkControl;

// The General pane: this computer's summary, the theme and interface
// language, launch at login, the dictation cues and what the library keeps.
// Every control writes its setting at once; the pane's own state is only the
// purge question, which starts afresh each time the pane is shown.
class GeneralPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section")
    Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
    Q_PROPERTY(QObject* phoneLink READ phoneLink CONSTANT)
    Q_PROPERTY(QUrl phoneLinkView READ phoneLinkView CONSTANT)
    Q_PROPERTY(QString computerTitle READ computerTitle NOTIFY computerChanged)
    Q_PROPERTY(int themeIndex READ themeIndex WRITE setThemeIndex NOTIFY settingsChanged)
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY settingsChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(int retentionDays READ retentionDays WRITE setRetentionDays NOTIFY settingsChanged)
    Q_PROPERTY(bool keepDictations READ keepDictations WRITE setKeepDictations NOTIFY settingsChanged)
    Q_PROPERTY(QString keepDictationsSubtitle READ keepDictationsSubtitle NOTIFY textsChanged)
    Q_PROPERTY(int pendingDictationCount READ pendingDictationCount NOTIFY purgeChanged)
    Q_PROPERTY(QString purgeTitle READ purgeTitle NOTIFY purgeChanged)

public:
    struct Context {
        AppSettings* settings = nullptr;               // required
        AdaptiveSetupController* adaptive = nullptr;   // none: the summary keeps checking
        LaunchAtLoginSwitch* launchAtLogin = nullptr;  // none: the switch reads off and does nothing
        DictationHistory* dictations = nullptr;        // none: nothing to ask about
        PhoneLinkControl* phoneLink = nullptr;         // none: the phone block stays hidden
    };

    explicit GeneralPaneModel(Context context, QObject* parent = nullptr);

    // "<processor> · <whole gibibytes> GB", the remainder dropped.
    static QString hardwareSummary(const QString& processorName, quint64 memoryBytes);

    QObject* settingsObject() const;
    // The phone block, made by the phone link for this pane, and its view.
    QObject* phoneLink() const { return m_phoneLink; }
    QUrl phoneLinkView() const;
    QString computerTitle() const;
    int themeIndex() const;
    void setThemeIndex(int index);
    int languageIndex() const;
    void setLanguageIndex(int index);
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool enabled);
    int retentionDays() const;
    void setRetentionDays(int days);
    bool keepDictations() const;
    // Off with dictations in the library asks whether to delete them too.
    void setKeepDictations(bool keep);
    QString keepDictationsSubtitle() const;
    int pendingDictationCount() const { return m_pendingDictationCount; }
    QString purgeTitle() const;

    // The pane came on screen: the question starts afresh, the login item is
    // read again and a missing hardware summary is scanned for.
    Q_INVOKABLE void viewShown();
    Q_INVOKABLE void openModelsAndQuality();
    // The purge question's answers; both close it.
    Q_INVOKABLE void deleteDictations();
    Q_INVOKABLE void keepExistingDictations();

signals:
    void computerChanged();
    void settingsChanged();
    void launchAtLoginChanged();
    void textsChanged();
    void purgeChanged();

private:
    void setPendingDictationCount(int count);

    Context m_context;
    QObject* m_phoneLink = nullptr;
    int m_pendingDictationCount = 0;
};

} // namespace qm
