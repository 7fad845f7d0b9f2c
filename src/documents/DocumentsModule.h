// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class DocumentReader;

// The documents area's long-lived objects, as the areas above it get them:
// the one reader of document files and page images, over the area's own
// threads and the recogniser its root was given.
struct DocumentsModule {
    DocumentReader& reader;
};

} // namespace qm
