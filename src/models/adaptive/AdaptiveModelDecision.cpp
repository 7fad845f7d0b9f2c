// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/AdaptiveModelAdmission.h"

namespace qm {

// Nests the model's and the admission's own JSON under two fixed keys.
QJsonObject AdaptiveModelDecision::toJson() const
{
    return {{u"model"_qs, model.toJson()}, {u"admission"_qs, admission.toJson()}};
}

} // namespace qm
