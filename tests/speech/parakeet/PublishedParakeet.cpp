// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/PublishedParakeet.h"

#include "speech/parakeet/ParakeetModelBundle.h"
#include "speech/parakeet/ParakeetTokenText.h"

#include <QFile>

#include <stdexcept>

namespace qm::test {

// Loads a model's graphs and vocabulary into one bundle and recognizes audio through the backend's
// manager. The constructor does all the loading and prepares the manager, so recognize() can be
// called at once and repeatedly.
PublishedParakeet::PublishedParakeet(const QString& preprocessor, const QString& encoder,
                                     const QString& decoderJoint, const QString& vocabulary, int intraOpThreads)
    : m_backend(intraOpThreads)
{
    ParakeetModelBundle bundle;
    bundle.preprocessor = m_backend.loadModel(preprocessor, bundle.configuration);
    bundle.encoder = m_backend.loadModel(encoder, bundle.configuration);
    bundle.decoder = m_backend.loadModel(decoderJoint, bundle.configuration);
    // One graph serves as decoder and joint, so it is loaded once and both fields hold the result.
    bundle.joint = bundle.decoder;
    QFile file(vocabulary);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + vocabulary.toStdString());
    bundle.vocabulary = ParakeetTokenText::parseVocabulary(file.readAll());
    m_manager = m_backend.makeManager();
    m_manager->prepare(bundle);
}

BatchAsrResult PublishedParakeet::recognize(const std::vector<float>& samples, std::optional<BatchAsrLanguage> language)
{
    // A new state for each call keeps the decoder history of one recording out of the next.
    const auto state = m_manager->makeDecoderState(2);
    return m_manager->recognize(samples, *state, language);
}

} // namespace qm::test
