// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// The table of contents of a safetensors file: for each tensor its element
// type, shape and where its bytes lie in the file. Only the header is read.
class SafetensorsIndex {
public:
    struct Tensor {
        std::string type; // "F32", "I64", ...
        std::vector<std::int64_t> shape;
        std::int64_t offset = 0; // from the start of the file
        std::int64_t length = 0;
    };

    // None, with the reason in `failure`, when the file is not one: its header
    // is missing, too large or not JSON, or a tensor's bytes do not match its
    // type and shape or lie past the end of the file.
    static std::optional<SafetensorsIndex> read(const QString& path, QString* failure = nullptr);

    const Tensor* find(const std::string& name) const;

private:
    std::map<std::string, Tensor> m_tensors;
};

} // namespace qm
