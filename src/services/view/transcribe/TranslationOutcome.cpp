// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/TranslationOutcome.h"

#include "core/Localization.h"

namespace qm {

TranslationOutcome::Kind TranslationOutcome::of(const TranslationJobControl::State& state)
{
    if (state.lastRunFailed)
        return Kind::failed;
    return state.canResume ? Kind::incomplete : Kind::done;
}

QuillmarshStatusTone TranslationOutcome::tone(Kind kind)
{
    switch (kind) {
    case Kind::failed:
        return QuillmarshStatusTone::Danger;
    case Kind::incomplete:
        return QuillmarshStatusTone::Warning;
    case Kind::done:
        break;
    }
    return QuillmarshStatusTone::Success;
}

QString TranslationOutcome::symbol(Kind kind)
{
    switch (kind) {
    case Kind::failed:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Kind::incomplete:
        return QStringLiteral("exclamationmark.arrow.circlepath");
    case Kind::done:
        break;
    }
    return QStringLiteral("checkmark.seal.fill");
}

QString TranslationOutcome::headline(Kind kind)
{
    switch (kind) {
    case Kind::failed:
        return localized(QStringLiteral("TRANSLATION FAILED"));
    case Kind::incomplete:
        return localized(QStringLiteral("TRANSLATION INCOMPLETE"));
    case Kind::done:
        break;
    }
    return localized(QStringLiteral("TRANSLATION DONE"));
}

} // namespace qm
