// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/TranscriptTranslation.h"

#include <QObject>

namespace qm {

class SpeechSynthesizerControl;
class TranslationJobController;
class UserDefaults;

// The library detail's inline translation cards over the translation area:
// each card asks the translation client, on the back end the job controller
// has chosen (else the one the client finds), and reads aloud through the
// read-aloud role. Parent it to the view model that shows the cards.
// Main thread only.
class LibraryTranslationCards final : public QObject, public TranscriptTranslation {
    Q_OBJECT

public:
    LibraryTranslationCards(TranslationJobController& jobs, SpeechSynthesizerControl* speech,
                            UserDefaults* defaults, QObject* parent = nullptr);

    QObject* makeCard(const QString& text, const std::optional<QString>& sourceLanguage, const QString& target,
                      std::function<void()> dismiss, QObject* parent) override;
    void retarget(QObject* card, const QString& target) override;
    QUrl cardComponent() const override;

private:
    TranslationJobController& m_jobs;
    SpeechSynthesizerControl* m_speech = nullptr;
    UserDefaults* m_defaults = nullptr;
};

} // namespace qm
