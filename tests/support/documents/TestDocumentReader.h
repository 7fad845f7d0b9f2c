// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"
#include "documents/DocumentReader.h"
#include "documents/pdf/PdfTextExtraction.h"

namespace qm::test {

// The documents' reader as the areas above get it from the documents' root
// (the translation jobs, the assistant's read_file), over threads of the
// test's own and the process's recogniser. Going away drains the threads.
struct TestDocumentReader {
    WorkPool readers{2};
    DocumentReader reader{readers, DocumentExtractor::PdfServices::standard()};
};

} // namespace qm::test
