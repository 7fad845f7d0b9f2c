// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/PocketsphinxSpeechProvider.h"

#include "speech/system/AppleSpeechEngine.h"
#include "speech/system/PocketsphinxDecoderPool.h"
#include "speech/system/PocketsphinxModelFiles.h"
#include "speech/system/PocketsphinxRecognition.h"
#include "speech/system/SystemSpeechAssetRequest.h"
#include "speech/system/DecodedSpeechAudioReader.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm {

// Serves recognitions from one model folder, one audio reader and one decoder pool, set at
// construction. A requested language is mapped to the single served locale, the asset check looks
// for the model's files on disk, and opening a file pairs its audio stream with the shared pool.
// The locale given to openFile is ignored, since there is just one model.
QString PocketsphinxSpeechProvider::defaultModelFolder()
{
    return u"/usr/share/pocketsphinx/model/en-us"_qs;
}

// The pool is built from the member because the parameter has been moved from by then; this relies
// on m_modelFolder being declared before m_decoders.
PocketsphinxSpeechProvider::PocketsphinxSpeechProvider(QString modelFolder,
                                                       std::shared_ptr<const SpeechAudioReader> reader,
                                                       std::shared_ptr<PocketsphinxDecoderPool> decoders)
    : m_modelFolder(std::move(modelFolder))
    , m_reader(reader ? std::move(reader) : std::make_shared<DecodedSpeechAudioReader>())
    , m_decoders(decoders ? std::move(decoders) : PocketsphinxDecoderPool::create(PocketsphinxModelFiles(m_modelFolder)))
{
}

std::optional<QString> PocketsphinxSpeechProvider::supportedLocale(const QString& identifier) const
{
    static const QRegularExpression separator(QStringLiteral("[-_.@]"));
    // Only the part before the first separator counts: "en_US.UTF-8" and "EN-gb" both give "en",
    // while "C" gives "c" and is refused.
    const QString language = identifier.section(separator, 0, 0).toLower();
    if (language == u"en")
        return QString::fromLatin1(localeIdentifier);
    return std::nullopt;
}

std::optional<QString> PocketsphinxSpeechProvider::automaticLocale(const QString&) const
{
    return QString::fromLatin1(localeIdentifier);
}

std::unique_ptr<SystemSpeechAssetRequest> PocketsphinxSpeechProvider::assetInstallationRequest(const QString& locale)
{
    // The disk is checked again at each call, so a model added or removed meanwhile is noticed.
    if (!modelIsPresent())
        throw AppleSpeechEngine::EngineError::noModel(locale);
    return nullptr;
}

std::unique_ptr<SystemSpeechRecognition> PocketsphinxSpeechProvider::openFile(const QString& path, const QString&)
{
    return std::make_unique<PocketsphinxRecognition>(m_decoders, m_reader->open(path));
}

bool PocketsphinxSpeechProvider::modelIsPresent() const
{
    const PocketsphinxModelFiles files(m_modelFolder);
    for (const QString& path : files.requiredFiles())
        if (!QFileInfo(path).isFile())
            return false;
    return true;
}

} // namespace qm
