// SPDX-License-Identifier: GPL-3.0-or-later
#include "documents/DocumentsObjects.h"

#include "base/WorkPool.h"
#include "documents/DocumentReader.h"

#include <QThread>

#include <algorithm>

namespace qm {

DocumentsObjects::DocumentsObjects(Dependencies dependencies)
    // A converter may hold a thread for up to two minutes: at least two read at once.
    : m_readers(std::make_unique<WorkPool>(std::max(2, QThread::idealThreadCount()))),
      m_reader(std::make_unique<DocumentReader>(
          *m_readers, DocumentExtractor::PdfServices::over(dependencies.recognizer, dependencies.compute)))
{
}

DocumentsObjects::~DocumentsObjects()
{
    // A read still running uses the recogniser and permits it was given: it
    // stops and is waited for before these objects go.
    m_readers->drain();
}

} // namespace qm
