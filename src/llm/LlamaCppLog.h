// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Routes llama.cpp's log (and, since llama.cpp sets ggml's as well, ggml's)
// to the "listen" channel at debug level. llama.cpp logs loading and
// buffer figures, never the text it is given or generates.
class LlamaCppLog {
public:
    static void install();
};

} // namespace qm
