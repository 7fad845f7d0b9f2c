// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/Admission.h"

#include "core/Localization.h"
#include "models/LanguageModelPacks.h"

#include <cmath>

namespace qm {

namespace {

// Gibibytes with at most one decimal ("4", "15.6"): the figure people know
// their machine by.
QString gigabytes(quint64 bytes)
{
    const double value = std::round(static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0) * 10.0) / 10.0;
    return QString::number(value, 'g', 4);
}

} // namespace

Admission Admission::evaluate(BuiltinModel model, const ResourceLimits& limits)
{
    const LanguageModelPack* pack = BuiltinModels::pack(model);
    if (!pack || BuiltinModels::isTranslator(model))
        return {model, limits, false, localizedFromDefaults(QString::fromLatin1(unavailableKey))};
    if (limits.physicalMemoryBytes < pack->minimumMemoryBytes) {
        const QString text = localizedFromDefaults(QString::fromLatin1(memoryKey))
                                 .arg(BuiltinModels::displayName(model), gigabytes(pack->minimumMemoryBytes),
                                      gigabytes(limits.physicalMemoryBytes));
        return {model, limits, false, text};
    }
    return {model, limits, true, {}};
}

} // namespace qm
