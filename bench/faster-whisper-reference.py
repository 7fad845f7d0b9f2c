# SPDX-License-Identifier: GPL-3.0-or-later
# faster-whisper on one WAV file, for bench/WhisperEngineBenchmark: loads the
# CTranslate2 model (int8) with the given threads, transcribes greedily with
# the language detected, and prints the transcription's seconds (the model's
# load left out) and its text as JSON.
import json
import sys
import time

from faster_whisper import WhisperModel


def main():
    model_dir, wav, threads = sys.argv[1], sys.argv[2], int(sys.argv[3])
    model = WhisperModel(model_dir, device="cpu", compute_type="int8", cpu_threads=threads, num_workers=1)
    start = time.perf_counter()
    segments, _ = model.transcribe(wav, beam_size=1, language=None, vad_filter=False)
    text = " ".join(segment.text.strip() for segment in segments)
    seconds = time.perf_counter() - start
    print(json.dumps({"seconds": seconds, "text": text}))


if __name__ == "__main__":
    main()
