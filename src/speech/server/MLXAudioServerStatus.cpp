// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/MLXAudioServerStatus.h"

namespace qm {

// Builds the status values that report whether the speech server can serve a model, and maps each
// case to a short code. The named factories are the way in from outside, because the constructor
// and withText are private. Each one fills only the fields its case uses, so text, loaded list and
// handle otherwise stay empty. Equality compares all the fields, so two unreachable statuses with
// different messages differ.
MLXAudioServerStatus MLXAudioServerStatus::withText(Case statusCase, const QString& text)
{
    MLXAudioServerStatus status(statusCase);
    status.m_text = text;
    return status;
}

MLXAudioServerStatus MLXAudioServerStatus::invalidEndpoint(const QString& message)
{
    return withText(Case::invalidEndpoint, message);
}

MLXAudioServerStatus MLXAudioServerStatus::unreachable(const QString& message)
{
    return withText(Case::unreachable, message);
}

MLXAudioServerStatus MLXAudioServerStatus::packUnavailable(const QString& message)
{
    return withText(Case::packUnavailable, message);
}

// The expected repository goes into the shared text field, so text() is not an error message for
// this case.
MLXAudioServerStatus MLXAudioServerStatus::modelNotLoaded(const QString& expected, const QStringList& loaded)
{
    MLXAudioServerStatus status = withText(Case::modelNotLoaded, expected);
    status.m_loaded = loaded;
    return status;
}

MLXAudioServerStatus MLXAudioServerStatus::ready(const MLXAudioModelHandle& handle)
{
    MLXAudioServerStatus status(Case::ready);
    status.m_handle = handle;
    return status;
}

MLXAudioServerStatus MLXAudioServerStatus::disabled()
{
    return MLXAudioServerStatus(Case::disabled);
}

// The switch has no default, so a compiler that checks enum coverage can point out a new case that
// lacks a code.
QString MLXAudioServerStatus::code() const
{
    switch (m_case) {
    case Case::invalidEndpoint:
        return u"engine.endpoint"_qs;
    case Case::unreachable:
        return u"engine.unreachable"_qs;
    case Case::packUnavailable:
        return u"pack.missing"_qs;
    case Case::modelNotLoaded:
        return u"engine.noModel"_qs;
    case Case::ready:
        return u"ok"_qs;
    case Case::disabled:
        return u"disabled"_qs;
    }
    return {};
}

} // namespace qm
