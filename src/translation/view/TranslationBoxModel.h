// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"
#include "translation/engine/TranslationClient.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class SpeechSynthesizerControl;
class UserDefaults;

// The inline card that translates one whole text (a transcript) on the spot,
// with Retry, Copy and Read aloud. Each attempt runs on the client's workers
// (the composition root's) with a stop token; Retry, a new target and Close
// stop the one before, and only the newest attempt may write what the card
// shows. Main thread only.
class TranslationBoxModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the transcript's host")
    Q_PROPERTY(QString targetLanguage READ targetLanguage WRITE setTargetLanguage NOTIFY stateChanged)
    Q_PROPERTY(QString translation READ translation NOTIFY stateChanged)
    Q_PROPERTY(bool isTranslating READ isTranslating NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(bool hasTranslation READ hasTranslation NOTIFY stateChanged)
    Q_PROPERTY(bool isSpeaking READ isSpeaking NOTIFY speechChanged)

public:
    struct Services {
        // The back end chosen for translation jobs, asked on the main thread
        // when an attempt starts (none: the client finds one on the worker).
        std::function<std::optional<TranslationEngine::Server>()> chosenServer;
        // Finds a back end and translates on the attempt's worker, one of
        // the client's workers (none: every attempt fails).
        TranslationClient client;
        SpeechSynthesizerControl* speech = nullptr; // none: nothing is read aloud
        UserDefaults* defaults = nullptr;           // none: the standard store
        // Plain text to the clipboard (none: the application clipboard).
        std::function<void(const QString&)> copyText;
    };

    TranslationBoxModel(QString sourceText, std::optional<QString> sourceLanguage, QString targetLanguage,
                        Services services, QObject* parent = nullptr);
    // Stops a running attempt; it hands nothing back once the card has gone.
    ~TranslationBoxModel() override;

    const QString& targetLanguage() const { return m_targetLanguage; }
    // A different target translates again from the start.
    void setTargetLanguage(const QString& code);
    const QString& translation() const { return m_translation; }
    bool isTranslating() const { return m_translation.isEmpty() && !m_error; }
    bool hasError() const { return m_error.has_value(); }
    // The failure as shown: with model names hidden, a failure of a known
    // cause reads that cause's sentence, and a text that carries technical
    // detail reads "Translation could not finish. Try again.".
    QString errorText() const;
    bool hasTranslation() const { return !m_translation.isEmpty(); }
    bool isSpeaking() const;

    // Runs when the card is shown: the first attempt.
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    Q_INVOKABLE void copyTranslation();
    Q_INVOKABLE void toggleReadAloud();
    // The close button: stops the attempt and asks the host to remove the card.
    Q_INVOKABLE void close();

signals:
    void stateChanged();
    void speechChanged();
    void dismissRequested();

private:
    struct Outcome;
    void startAttempt();
    void stopAttempt();
    void finish(int generation, const Outcome& outcome);

    QString m_sourceText;
    std::optional<QString> m_sourceLanguage;
    QString m_targetLanguage;
    Services m_services;
    QString m_translation;
    // The failure, with its known cause, which names it whatever its words.
    std::optional<CausedFailure> m_error;
    int m_generation = 0;
    std::stop_source m_attempt; // the newest attempt's; the earlier ones are stopped
};

} // namespace qm
