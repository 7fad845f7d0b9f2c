// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the tests' tiny language model, in GGUF form with the ChatML chat
// template, for scripts/person-path: qm_write_tiny_gguf <file> [context tokens].
// Prints the file's size in bytes.
#include "llm/TinyGgufModel.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: qm_write_tiny_gguf <file> [context tokens]\n");
        return 2;
    }
    qm::test::TinyGgufOptions options;
    options.chatTemplate = QString::fromLatin1(qm::test::chatMlTemplate);
    if (argc == 3) {
        options.contextLength = std::atoi(argv[2]);
        if (options.contextLength < 64) {
            std::fprintf(stderr, "qm_write_tiny_gguf: the context must be at least 64 tokens\n");
            return 2;
        }
    }
    const qint64 size = qm::test::writeTinyGgufModel(QString::fromLocal8Bit(argv[1]), options);
    if (size <= 0) {
        std::fprintf(stderr, "qm_write_tiny_gguf: could not write %s\n", argv[1]);
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(size));
    return 0;
}
