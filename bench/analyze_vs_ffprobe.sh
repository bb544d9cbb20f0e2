#!/bin/bash
# tervanectl analyze and estimate --sample against ffprobe -show_programs -show_streams on
# the same stream, side by side in one run. ffmpeg makes a real MPEG-2 transport stream
# (video, audio, 40 Mbit/s), python3 cuts it into the device's sampling datagrams (1,428
# stream bytes and a 32-byte trailer: 25 MHz time stamp, sequence counter) as tervanectl
# sample --save keeps them; ffprobe reads exactly the stream bytes the sample carries.
# Prints the median wall time of each over ROUNDS runs and the ratios ffprobe / tervanectl.
# Usage: bench/analyze_vs_ffprobe.sh [BUILD_DIR] [ROUNDS]   (default build/dev, 15)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
rounds=${2:-15}
ctl="$build/bin/tervanectl"

for tool in ffprobe ffmpeg python3; do
    if ! command -v "$tool" > /dev/null; then
        echo "analyze_vs_ffprobe: skipped, $tool is not installed"
        exit 0
    fi
done
[ -x "$ctl" ] || { echo "analyze_vs_ffprobe: build tervanectl first ($ctl)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=size=720x576:rate=25 \
    -f lavfi -i sine=frequency=1000:sample_rate=48000 -t 2 \
    -c:v mpeg2video -b:v 30M -maxrate 30M -bufsize 2M -c:a mp2 -b:a 192k \
    -f mpegts -muxrate 40M "$work/source.ts"
# 3,425 datagrams: the 5,000,000 bytes the sampling run takes, as it stops past them.
python3 - "$work/source.ts" "$work/stream.ts" "$work/sample.raw" <<'PY'
import struct, sys
source, stream, sample = sys.argv[1:4]
datagrams, payload = 3425, 1428
ts = open(source, 'rb').read()[:datagrams * payload]
out = bytearray()
stamp = 1000
for d in range(datagrams):
    trailer = bytearray(32)
    trailer[1:5] = struct.pack('<I', stamp & 0xFFFFFFFF)
    trailer[7] = d & 0xFF
    out += ts[d * payload:(d + 1) * payload] + trailer
    stamp += 7140  # 1,428 bytes at 40 Mbit/s in 25 MHz ticks
open(stream, 'wb').write(ts)
open(sample, 'wb').write(out)
PY
mkdir -p "$work/wd"

# Median wall time in ms of a command over $rounds runs.
median_ms() {
    local times=()
    for _ in $(seq "$rounds"); do
        local start end
        start=$(date +%s%N)
        "$@" > /dev/null
        end=$(date +%s%N)
        times+=($(( (end - start) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/1000}'
}

probe=$(median_ms ffprobe -v error -show_programs -show_streams "$work/stream.ts")
analyze=$(median_ms "$ctl" -w "$work/wd" analyze "$work/sample.raw")
estimate=$(median_ms "$ctl" -w "$work/wd" estimate --sample "$work/sample.raw")
echo "sample: $(stat -c %s "$work/sample.raw") bytes; stream: $(stat -c %s "$work/stream.ts") bytes; $rounds rounds, median wall time"
printf '%-52s %8s ms\n' "ffprobe -show_programs -show_streams" "$probe" \
    "tervanectl analyze" "$analyze" "tervanectl estimate --sample" "$estimate"
awk -v p="$probe" -v a="$analyze" -v e="$estimate" \
    'BEGIN {printf "ffprobe / analyze  = %.1f\nffprobe / estimate = %.1f\n", p / a, p / e}'
