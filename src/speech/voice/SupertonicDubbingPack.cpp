// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/SupertonicDubbingPack.h"

#include "core/QuillmarshLog.h"
#include "speech/voice/SupertonicTTS.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "speech/voice/SupertonicUpstreamPack.h"

#include <QFileInfo>

namespace qm {
namespace {

const QStringList& styleIDs()
{
    static const QStringList ids{u"F1"_qs, u"F2"_qs, u"F3"_qs, u"F4"_qs, u"F5"_qs,
                                 u"M1"_qs, u"M2"_qs, u"M3"_qs, u"M4"_qs, u"M5"_qs};
    return ids;
}

} // namespace

std::optional<DubbingVoicePack> SupertonicDubbingPack::find(const QString& acceptedTermsVersion,
                                                            const Resolve& resolve)
{
    if (!SupertonicTermsNotAccepted::isAccepted(acceptedTermsVersion))
        return std::nullopt;
    std::optional<DubbingVoicePack> pack;
    try {
        for (const QString& id : styleIDs()) {
            const ResolvedVoiceAssets assets = resolve(id);
            const DubbingVoicePack found{assets.onnxDirectory, QFileInfo(assets.voiceFile).absolutePath(),
                                         SupertonicTTS::footprint.loadPeakBytes};
            // The helper reads every style from one folder beside one set of graphs.
            if (pack && (pack->onnxDirectory != found.onnxDirectory || pack->stylesDirectory != found.stylesDirectory))
                throw std::runtime_error("the voice's styles are not in one folder");
            pack = found;
        }
    } catch (const std::exception& error) {
        QuillmarshLog::app.info(u"Dubbing: the local neural voice is not used (%1)"_qs.arg(QString::fromUtf8(error.what())));
        return std::nullopt;
    } catch (...) {
        QuillmarshLog::app.info(u"Dubbing: the local neural voice is not used"_qs);
        return std::nullopt;
    }
    return pack;
}

std::optional<DubbingVoicePack> SupertonicDubbingPack::find(const QString& acceptedTermsVersion,
                                                            SupertonicVoiceAssetResolver::Dependencies regional)
{
    SupertonicUpstreamPack upstream;
    SupertonicVoiceAssetResolver resolver(upstream, regional);
    return find(acceptedTermsVersion,
                [&resolver](const QString& id) { return resolver.resolve(id, false, {}); });
}

} // namespace qm
