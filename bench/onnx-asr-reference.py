#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The reference of bench/OnnxSpeechReferenceBenchmark: the same published
# graphs run by onnx-asr over the same 16 kHz WAV files, with the same
# intra-op thread setting. Prints one line of text per file, then
# "seconds <recognition time>" (the model load left out).
# Usage: onnx-asr-reference.py MODEL FOLDER THREADS WAV...
# MODEL: an onnx-asr model name (nemo-parakeet-tdt-0.6b-v2,
# nemo-parakeet-tdt-0.6b-v3, gigaam-v3-ctc, gigaam-v3-e2e-ctc). FOLDER holds
# the model's files as published. THREADS 0 is the runtime's default.
import json
import os
import sys
import tempfile
import time

import onnx_asr
import onnxruntime as ort


def model_folder(model, folder, scratch):
    # The Parakeet repositories' pinned files carry no config.json: the front
    # end is nemo128.onnx, 128 log-mel bins, which onnx-asr is told here.
    if not model.startswith("nemo-parakeet"):
        return folder
    for name in os.listdir(folder):
        if not name.endswith(".checked") and not name.endswith(".lock"):
            os.symlink(os.path.join(folder, name), os.path.join(scratch, name))
    with open(os.path.join(scratch, "config.json"), "w", encoding="utf-8") as f:
        json.dump({"model_type": "nemo-conformer-tdt", "features_size": 128, "subsampling_factor": 8}, f)
    return scratch


def main():
    model, folder, threads, wavs = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
    options = ort.SessionOptions()
    if threads > 0:
        options.intra_op_num_threads = threads
    with tempfile.TemporaryDirectory() as scratch:
        asr = onnx_asr.load_model(model, model_folder(model, folder, scratch), quantization="int8",
                                  sess_options=options)
        start = time.perf_counter()
        texts = [asr.recognize(wav) for wav in wavs]
        seconds = time.perf_counter() - start
    for text in texts:
        print(" ".join(str(text).split()))
    print(f"seconds {seconds:.3f}")


if __name__ == "__main__":
    main()
