// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/internal/SpeechErrorText.h"

#include "models/RegionalModelCatalog.h"
#include "platform/http/HttpError.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/server/QwenSpeechSidecarError.h"

namespace qm {

// Turns a captured exception into display text by rethrowing it and letting the first matching
// handler choose the text. The pointer must hold an exception.
QString speechErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QwenSpeechSidecarError& e) {
        return e.description();
    } catch (const MLXAudioClientError& e) {
        return e.message();
    } catch (const RegionalModelCatalog::CatalogError& e) {
        return e.localizedDescription();
    } catch (const HttpError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        // Something thrown that is no std::exception gives an empty string.
        return {};
    }
}

} // namespace qm
