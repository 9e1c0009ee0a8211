#!/usr/bin/env bash
# The division by Quotient must compile to a multiply: no 64-bit divide may be
# left in TSkelmira::Next. (The 32-bit modulo by the caller's range stays.)
set -euo pipefail
library=$1
body=$(objdump -d --no-show-raw-insn --disassemble='_ZN9TSkelmira4NextEi' "$library")
if ! grep -q '_ZN9TSkelmira4NextEi>:' <<<"$body"; then
    echo "TSkelmira::Next not found in $library" >&2
    exit 1
fi
wide=$(grep -E '\s(i?div[q]?)\s+(%r[a-z0-9]+|.*q\s)|\si?divq\s' <<<"$body" || true)
if [ -n "$wide" ]; then
    echo "64-bit divide left in TSkelmira::Next:" >&2
    echo "$wide" >&2
    exit 1
fi
echo "TSkelmira::Next: $(grep -cE '^\s+[0-9a-f]+:' <<<"$body") instructions, no 64-bit divide"
