// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "health/FeedbackEventName.h"
#include "health/FeedbackKind.h"

#include <QString>
#include <QVariantMap>

namespace qm {

// The help and feedback sheet's texts, each written in English, Russian and
// Spanish and chosen by the interface language when it is produced.
namespace FeedbackTexts {

// Every text of the sheet by its role ("headerTitle", "sendMessage", ...).
QVariantMap all();
// One of them.
QString text(const QString& role);

QString kindLabel(FeedbackKind kind);
QString contextLabel(FeedbackContext context);
QString eventTitle(FeedbackEventName name);

} // namespace FeedbackTexts

} // namespace qm
