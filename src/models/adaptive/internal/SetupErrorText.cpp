// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/internal/SetupErrorText.h"

#include "core/Localization.h"
#include "models/adaptive/MacHardwareScanError.h"
#include "models/adaptive/SetupError.h"

namespace qm {

QString setupErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SetupError& setupError) {
        return setupError.message();
    } catch (const MacHardwareScanError& scanError) {
        return scanError.message();
    } catch (const std::exception& other) {
        const QString text = QString::fromUtf8(other.what()).trimmed();
        if (!text.isEmpty())
            return text;
    } catch (...) {
    }
    return localized(QStringLiteral("Unknown error"));
}

} // namespace qm
