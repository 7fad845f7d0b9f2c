// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/LibraryTranslationCards.h"

#include "translation/engine/TranslationClient.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/view/TranslationBoxModel.h"

#include <QPointer>

namespace qm {

LibraryTranslationCards::LibraryTranslationCards(TranslationJobController& jobs, SpeechSynthesizerControl* speech,
                                                 UserDefaults* defaults, QObject* parent)
    : QObject(parent), m_jobs(jobs), m_speech(speech), m_defaults(defaults)
{
}

QObject* LibraryTranslationCards::makeCard(const QString& text, const std::optional<QString>& sourceLanguage,
                                           const QString& target, std::function<void()> dismiss, QObject* parent)
{
    TranslationBoxModel::Services services;
    // A card may be asked while the application takes its objects down.
    services.chosenServer = [jobs = QPointer(&m_jobs)]() -> std::optional<TranslationEngine::Server> {
        return jobs ? jobs->server() : std::nullopt;
    };
    services.client = TranslationClient::current();
    services.speech = m_speech;
    services.defaults = m_defaults;
    auto* card = new TranslationBoxModel(text, sourceLanguage, target, std::move(services), parent);
    QObject::connect(card, &TranslationBoxModel::dismissRequested, card, std::move(dismiss));
    return card;
}

void LibraryTranslationCards::retarget(QObject* card, const QString& target)
{
    if (auto* box = qobject_cast<TranslationBoxModel*>(card))
        box->setTargetLanguage(target);
}

QUrl LibraryTranslationCards::cardComponent() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Translation/qml/TranslationBox.qml"));
}

} // namespace qm
