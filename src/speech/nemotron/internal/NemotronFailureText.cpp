// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/nemotron/internal/NemotronFailureText.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "speech/gigaam/internal/GigaAMFailureText.h"
#include "speech/nemotron/StreamingAsrError.h"

namespace qm::nemotron {

QString failureDescription(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const StreamingAsrError& error) {
        return error.localizedDescription();
    } catch (...) {
        // The engines share the other failure types.
        return gigaam::failureDescription(std::current_exception());
    }
}

QString streamingModelFailed(const QString& description)
{
    return formatPlaceholders(localizedFromDefaults(u"Streaming model failed: %@"_qs), {description});
}

} // namespace qm::nemotron
