// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentsWiring.h"

#include "documents/DocumentsObjects.h"
#include "platform/ocr/TesseractTextLineRecognizer.h"
#include "resources/ResourcesModule.h"

namespace qm {

DocumentsModule wireDocuments(const ResourcesModule& resources)
{
    static DocumentsObjects* const objects =
        new DocumentsObjects({TesseractTextLineRecognizer::shared(), resources.compute});
    return objects->module();
}

} // namespace qm
