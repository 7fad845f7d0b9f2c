// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentsWiring.h"

#include "core/AppContext.h"
#include "documents/DocumentExtractor.h"

namespace qm {

void wireDocuments(AppContext& context)
{
    DocumentExtractor::setSubtitleImport(context.subtitleImport);
}

} // namespace qm
