// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlmRuntimeError.h"

#include <QFileInfo>

namespace qm {

namespace {

const char* sentence(LlmRuntimeError::Kind kind)
{
    using Kind = LlmRuntimeError::Kind;
    switch (kind) {
    case Kind::unreadableModel: return LlmRuntimeError::unreadableModelMessage;
    case Kind::missingModel: return LlmRuntimeError::missingModelMessage;
    case Kind::loadCancelled: return LlmRuntimeError::loadCancelledMessage;
    case Kind::notLoaded: return LlmRuntimeError::notLoadedMessage;
    case Kind::missingChatTemplate: return LlmRuntimeError::missingChatTemplateMessage;
    case Kind::unknownChatTemplate: return LlmRuntimeError::unknownChatTemplateMessage;
    case Kind::promptTooLong: return LlmRuntimeError::promptTooLongMessage;
    case Kind::generationFailed: return LlmRuntimeError::generationFailedMessage;
    }
    return LlmRuntimeError::generationFailedMessage;
}

} // namespace

LlmRuntimeError::LlmRuntimeError(Kind kind)
    : std::runtime_error(sentence(kind))
    , m_kind(kind)
{
}

LlmRuntimeError LlmRuntimeError::unloadable(const QString& path)
{
    // A link that leads nowhere is no file either.
    return LlmRuntimeError(QFileInfo::exists(path) ? Kind::unreadableModel : Kind::missingModel);
}

} // namespace qm
