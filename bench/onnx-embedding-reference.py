#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The reference of bench/LibraryEmbeddingBenchmark: the same ONNX graph run
# directly through ONNX Runtime's own Python package, in the padded runs the
# application's encoder makes (and, for comparison, one passage per run), with
# the same word pieces and the same intra-op thread setting. Prints one line:
# "<passages per second, one per run> <passages per second, in the runs>".
# Usage: onnx-embedding-reference.py MODEL RUNS THREADS
# RUNS: little-endian u32 run count, then per run a u32 row count and per row
# a u32 length and its ids as i64. THREADS 0 is the runtime's default.
import struct
import sys
import time

import numpy as np
import onnxruntime as ort


def read_runs(path):
    with open(path, "rb") as f:
        data = f.read()
    (count,) = struct.unpack_from("<I", data, 0)
    at = 4
    runs = []
    for _ in range(count):
        (rows,) = struct.unpack_from("<I", data, at)
        at += 4
        run = []
        for _ in range(rows):
            (length,) = struct.unpack_from("<I", data, at)
            at += 4
            run.append(np.frombuffer(data, dtype="<i8", count=length, offset=at).copy())
            at += 8 * length
        runs.append(run)
    return runs


def embed(session, inputs, rows):
    width = max(len(r) for r in rows)
    ids = np.zeros((len(rows), width), dtype=np.int64)
    mask = np.zeros((len(rows), width), dtype=np.int64)
    for i, r in enumerate(rows):
        ids[i, : len(r)] = r
        mask[i, : len(r)] = 1
    feeds = {"input_ids": ids, "attention_mask": mask}
    if "token_type_ids" in inputs:
        feeds["token_type_ids"] = np.zeros_like(ids)
    hidden = session.run(["last_hidden_state"], feeds)[0]
    mean = (hidden * mask[:, :, None]).sum(axis=1) / mask.sum(axis=1, keepdims=True)
    return mean / np.linalg.norm(mean, axis=1, keepdims=True)


def main():
    model, tokens, threads = sys.argv[1], sys.argv[2], int(sys.argv[3])
    options = ort.SessionOptions()
    options.intra_op_num_threads = threads
    session = ort.InferenceSession(model, options, providers=["CPUExecutionProvider"])
    inputs = {i.name for i in session.get_inputs()}
    runs = read_runs(tokens)
    passages = [row for run in runs for row in run]
    embed(session, inputs, passages[:1])
    start = time.perf_counter()
    for p in passages:
        embed(session, inputs, [p])
    single = len(passages) / (time.perf_counter() - start)
    start = time.perf_counter()
    for run in runs:
        embed(session, inputs, run)
    batched = len(passages) / (time.perf_counter() - start)
    print(f"{single:.2f} {batched:.2f}")


if __name__ == "__main__":
    main()
