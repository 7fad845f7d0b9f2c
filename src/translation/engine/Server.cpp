// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/Server.h"

#include "core/QuillmarshLog.h"

namespace qm::TranslationEngine {

// Builds the descriptor of the in-process backend and supplies the log hooks for its preloading
// and generation. Descriptor fields that aren't assigned, such as family and capabilities, keep
// their defaults.
Server builtInServer(const QString& modelId)
{
    const QString trimmed = modelId.trimmed();
    Server server;
    server.kind = Server::Kind::builtInMLX;
    server.baseURL = QUrl(QString::fromLatin1(builtInBaseURL));
    // An id of blanks counts as empty, so "  " selects the default model.
    server.model = trimmed.isEmpty() ? QString::fromLatin1(defaultBuiltInModel) : trimmed;
    server.label = QString::fromLatin1(builtInLabel);
    return server;
}

void builtInPreloadLog(const QString& message)
{
    QuillmarshLog::translate.info(u"MLX preload: "_qs + message);
}

void builtInGenerationLog(const QString& message)
{
    QuillmarshLog::translate.info(u"MLX generation: "_qs + message);
}

} // namespace qm::TranslationEngine
