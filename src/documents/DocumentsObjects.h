// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/DocumentsModule.h"

#include <memory>

namespace qm {

class LocalComputeCoordinator;
class TextLineRecognizer;
class WorkPool;

// Makes the documents area's long-lived objects over the recogniser and
// compute permits it is given, and owns them: the threads documents are read
// on and the reader over them. Going away drains the threads first, so no
// read outlives the reader it was started through. Main thread.
class DocumentsObjects {
public:
    struct Dependencies {
        // Both outlive these objects.
        TextLineRecognizer& recognizer;
        LocalComputeCoordinator& compute;
    };

    explicit DocumentsObjects(Dependencies dependencies);
    ~DocumentsObjects();
    DocumentsObjects(const DocumentsObjects&) = delete;
    DocumentsObjects& operator=(const DocumentsObjects&) = delete;

    WorkPool& readers() { return *m_readers; }
    DocumentReader& reader() { return *m_reader; }
    DocumentsModule module() { return {*m_reader}; }

private:
    std::unique_ptr<WorkPool> m_readers;
    std::unique_ptr<DocumentReader> m_reader;
};

} // namespace qm
