// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "speech/view/DubbingCueListModel.h"

#include <QHash>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace qm {

class DubbingService;
class FileManager;

// The dubbing sheet: the file, the languages and speaker count, consent once
// per opening, the phase views' texts, the cue review's ticks, marks and
// names, and the footers' actions over the one dubbing service. The pipeline
// lives in the service; this holds only what the sheet shows. Main thread.
class DubbingViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that presents the dubbing sheet")
    Q_PROPERTY(QString phase READ phase NOTIFY changed)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool sidecarInstalled READ sidecarInstalled NOTIFY changed)
    Q_PROPERTY(QString translationNote READ translationNote NOTIFY changed)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY changed)
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    Q_PROPERTY(bool canPrepare READ canPrepare NOTIFY changed)
    Q_PROPERTY(QVariantList languages READ languages NOTIFY changed)
    Q_PROPERTY(QString sourceLang READ sourceLang WRITE setSourceLang NOTIFY changed)
    Q_PROPERTY(QString targetLang READ targetLang WRITE setTargetLang NOTIFY changed)
    Q_PROPERTY(int speakers READ speakers WRITE setSpeakers NOTIFY changed)
    Q_PROPERTY(QString speakersLabel READ speakersLabel NOTIFY changed)
    Q_PROPERTY(bool showConsent READ showConsent NOTIFY changed)
    Q_PROPERTY(bool showDeleteResult READ showDeleteResult WRITE setShowDeleteResult NOTIFY changed)
    Q_PROPERTY(bool hasResult READ hasResult NOTIFY changed)
    Q_PROPERTY(QStringList speakerLabels READ speakerLabels NOTIFY changed)
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY changed)
    Q_PROPERTY(QString markedText READ markedText NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)
    Q_PROPERTY(DubbingCueListModel* cues READ cues CONSTANT)

public:
    struct Dependencies {
        DubbingService* service = nullptr;
        FileManager* fileManager = nullptr;
        // Whether a lower-case extension is one of the known audio or video ones.
        std::function<bool(const QString&)> isKnownMediaExtension;
        // Opens the application's file dialog for one audio or video file and
        // hands the pick to `chosen`; nothing is handed when it is cancelled.
        std::function<void(std::function<void(const QUrl&)> chosen)> chooseMediaFile;
    };

    explicit DubbingViewModel(Dependencies dependencies, std::optional<QString> file = std::nullopt,
                              QObject* parent = nullptr);

    QString phase() const;
    bool isBusy() const;
    double progress() const;
    QString noteText() const;
    QString errorText() const;
    bool sidecarInstalled() const;
    // The line under the settings row: which quality translates, or, without
    // the local model, that a prepare between two languages cannot translate.
    QString translationNote() const;
    bool hasFile() const { return m_file.has_value(); }
    QString fileName() const;
    bool canPrepare() const { return hasFile() && sidecarInstalled(); }
    // The five languages as {code, name}, sorted by the displayed name.
    QVariantList languages() const;
    QString sourceLang() const { return m_sourceLang; }
    void setSourceLang(const QString& code);
    QString targetLang() const { return m_targetLang; }
    void setTargetLang(const QString& code);
    // Starts the source language at a recording's known language (a library
    // item's, as its transcript was made), where it is one the sheet dubs:
    // the saved default would dub an English transcript as Russian speech.
    // A target equal to it moves to the first other language.
    void startFromLanguage(const QString& code);
    int speakers() const { return m_speakers; }
    void setSpeakers(int count);
    QString speakersLabel() const;
    bool showConsent() const { return m_showConsent; }
    bool consentGiven() const { return m_consentGiven; }
    bool showDeleteResult() const { return m_showDeleteResult; }
    void setShowDeleteResult(bool shown);
    bool hasResult() const;
    QStringList speakerLabels() const;
    QString summaryText() const;
    QString markedText() const;
    bool hasSelection() const { return !m_selected.isEmpty(); }
    DubbingCueListModel* cues() { return &m_cues; }
    std::optional<QString> file() const { return m_file; }
    QSet<int> selected() const { return m_selected; }
    QSet<int> regenMarked() const { return m_regenMarked; }

    // Whether a file is audio or video: by its content type, else by its
    // extension. It reads the file: a worker thread.
    bool isAcceptedMedia(const QString& path) const;

    Q_INVOKABLE void chooseFile(const QUrl& url);
    // The pick button: the application's file dialog, whose pick is `chooseFile`'s.
    Q_INVOKABLE void openFileChooser();
    // Takes the first dropped file when it is audio or video, once a worker
    // has looked at its content; ignores the rest.
    Q_INVOKABLE void acceptDrop(const QList<QUrl>& urls);
    Q_INVOKABLE void requestPreparation();
    Q_INVOKABLE void handleConsent(bool agreed);
    Q_INVOKABLE void startRender();
    Q_INVOKABLE void cancelWork();
    Q_INVOKABLE void resetScreen();
    Q_INVOKABLE void confirmDeleteResult();
    Q_INVOKABLE void revealResult();
    // Asks the presenter to close the sheet, unless a stage runs.
    Q_INVOKABLE void close();
    Q_INVOKABLE void setCueSelected(int idx, bool selected);
    Q_INVOKABLE void setCueText(int idx, const QString& text);
    Q_INVOKABLE void commitRename(const QString& label, const QString& name);
    Q_INVOKABLE void regenerateSelected();
    Q_INVOKABLE int speakerColorIndex(const QString& label) const;
    // Writes to the log (debug level) where a part of the sheet sits in the
    // window, when it moved, for scripts that drive the real window.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow);

signals:
    void changed();
    void closeRequested();

private:
    void serviceChanged();
    void startPreparation();
    void refreshCues();
    // The target the sheet starts at for a source: never the source itself.
    static QString firstTarget(const QString& source);

    Dependencies m_deps;
    std::optional<QString> m_file;
    QString m_sourceLang = QStringLiteral("ru");
    QString m_targetLang;
    int m_speakers = 2;
    QSet<int> m_selected;
    QSet<int> m_regenMarked;
    bool m_showConsent = false;
    bool m_consentGiven = false;
    bool m_showDeleteResult = false;
    QString m_lastPhase;
    QHash<QString, QRectF> m_placements;
    DubbingCueListModel m_cues{this};
    // Reads a dropped file's content type off the window's thread. Last, so
    // it drains before the members its job reads go.
    WorkPool m_work;
};

} // namespace qm
