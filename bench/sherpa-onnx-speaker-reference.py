#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# The reference of bench/SpeakerPipelineReferenceBenchmark: sherpa-onnx's
# offline speaker diarization over the same published graphs and 16 kHz WAV
# file, on as many threads. Prints one line per segment, "<start> <end>
# <speaker>", then "seconds <diarization time>" (the model load left out).
# Usage: sherpa-onnx-speaker-reference.py SEGMENTATION EMBEDDING WAV THREADS [SPEAKERS]
# SPEAKERS: the number of speakers to find; without it sherpa-onnx's own
# clustering threshold decides.
#
# sherpa-onnx reads a description of each graph from its metadata, which the
# published graphs lack; copies of them are given it here. The segmentation
# graph's frames (270 samples apart, 991 wide in a 10 s window: what the
# application's real-model test measures on this graph) and classes (three
# local speakers, at most two at once: seven powerset classes), and the
# voiceprint graph's 256 numbers over 80-band filter banks of 16 kHz samples
# at 16-bit scale with each band's mean removed, as the application feeds it.
import os
import sys
import tempfile
import time
import wave

import numpy as np
import onnx
import sherpa_onnx


def described(source, target, metadata):
    model = onnx.load(source)
    for key, value in metadata.items():
        entry = model.metadata_props.add()
        entry.key = key
        entry.value = str(value)
    onnx.save(model, target)
    return target


def samples_of(path):
    with wave.open(path, "rb") as f:
        assert f.getframerate() == 16000 and f.getnchannels() == 1 and f.getsampwidth() == 2
        return np.frombuffer(f.readframes(f.getnframes()), dtype="<i2").astype(np.float32) / 32768.0


def main():
    segmentation, embedding, wav, threads = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    speakers = int(sys.argv[5]) if len(sys.argv) > 5 else -1
    with tempfile.TemporaryDirectory() as scratch:
        segmentation = described(segmentation, os.path.join(scratch, "segmentation.onnx"), {
            "model_type": "pyannote-segmentation-3.0", "num_speakers": 3, "powerset_max_classes": 2,
            "num_classes": 7, "sample_rate": 16000, "window_size": 160000, "receptive_field_size": 991,
            "receptive_field_shift": 270})
        embedding = described(embedding, os.path.join(scratch, "embedding.onnx"), {
            "framework": "wespeaker", "sample_rate": 16000, "output_dim": 256, "normalize_samples": 0,
            "feature_normalize_type": "global-mean", "language": "English", "comment": "voxceleb resnet34"})
        config = sherpa_onnx.OfflineSpeakerDiarizationConfig(
            segmentation=sherpa_onnx.OfflineSpeakerSegmentationModelConfig(
                pyannote=sherpa_onnx.OfflineSpeakerSegmentationPyannoteModelConfig(model=segmentation),
                num_threads=threads),
            embedding=sherpa_onnx.SpeakerEmbeddingExtractorConfig(model=embedding, num_threads=threads),
            clustering=sherpa_onnx.FastClusteringConfig(num_clusters=speakers, threshold=0.5),
            min_duration_on=0.3,
            min_duration_off=0.5)
        diarization = sherpa_onnx.OfflineSpeakerDiarization(config)
        audio = samples_of(wav)
        start = time.perf_counter()
        result = diarization.process(audio).sort_by_start_time()
        seconds = time.perf_counter() - start
    for segment in result:
        print(f"{segment.start:.3f} {segment.end:.3f} {segment.speaker}")
    print(f"seconds {seconds:.3f}")


if __name__ == "__main__":
    main()
