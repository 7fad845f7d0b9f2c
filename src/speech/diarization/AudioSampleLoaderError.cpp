// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/diarization/AudioSampleLoaderError.h"

namespace qm {

AudioSampleLoaderError::AudioSampleLoaderError(QString domain, int code, const QString& message)
    : std::runtime_error(message.toStdString()), m_domain(std::move(domain)), m_code(code)
{
}

AudioSampleLoaderError AudioSampleLoaderError::loader(LoaderCode code)
{
    // The loader's own errors have no description; the text names domain and code
    // for logs only.
    return AudioSampleLoaderError(QString::fromLatin1(loaderDomain), code,
                                  QStringLiteral("%1 error %2").arg(QLatin1String(loaderDomain)).arg(int(code)));
}

AudioSampleLoaderError AudioSampleLoaderError::media(int code, const QString& message)
{
    return AudioSampleLoaderError(QString::fromLatin1(mediaDomain), code, message);
}

} // namespace qm
