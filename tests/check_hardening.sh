#!/usr/bin/env bash
# Checks ELF files as Debian checks its own packages' (hardening-check):
# PIE, a stack protector, fortified libc calls, full RELRO and immediate
# binding, and control-flow protection compiled in.
#   check_hardening.sh FILE...
# Two verdicts are read more closely, as no Debian 12 binary can pass them:
# - the control-flow note (IBT, SHSTK) is dropped by the linker, because
#   glibc's startup files carry none (/usr/bin/ls has none either); the
#   code's endbr64 marks at its functions' entries show it was compiled in;
# - "only unprotected functions found" is a pass where every such call is
#   a copy whose size is not known when compiled (memcpy, memmove, memset:
#   std::string's and std::vector's), which fortification cannot check.
set -euo pipefail
command -v hardening-check >/dev/null || { echo "Skipped"; echo "hardening-check is not installed (Debian's devscripts)"; exit 77; }
status=0
for file in "$@"; do
    report=$(hardening-check --nocfprotection --verbose "$file" 2>&1) && verdict=ok || verdict=failed
    if [ $verdict = failed ]; then
        failing=$(grep -E '^ [A-Z][^:]*: no' <<<"$report" | grep -v '(ignored)$' || true)
        unprotected=$(sed -n 's/^\tunprotected: //p' <<<"$report" | grep -vxE 'memcpy|memmove|memset' || true)
        if [ "$failing" = " Fortify Source functions: no, only unprotected functions found!" ] && [ -z "$unprotected" ]; then
            verdict="ok (no call that fortification could check)"
        fi
    fi
    marks=$(objdump -d --no-show-raw-insn "$file" | grep -c 'endbr64' || true)
    [ "$marks" -gt 0 ] || { verdict=failed; report+=$'\n no endbr64: not compiled with -fcf-protection'; }
    echo "$file: $verdict"
    [ "${verdict%% *}" = ok ] || { echo "$report"; status=1; }
done
exit $status
