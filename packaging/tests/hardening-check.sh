#!/usr/bin/env bash
# hardening-check.sh PROGRAM: PROGRAM (an ELF executable) carries Debian's hardening, as
# readelf and nm show it: the stack protector (it calls __stack_chk_fail), fortified libc
# calls (*_chk), read-only relocations (GNU_RELRO) bound at start (BIND_NOW): full RELRO.
set -uo pipefail
program=${1:?usage: hardening-check.sh PROGRAM}
failures=0
check() {  # check WHAT TRUE|FALSE
  if [ "$2" = true ]; then echo "ok   $1"; else
    echo "FAIL $1"
    failures=$((failures + 1))
  fi
}
symbols=$(nm -D --undefined-only "$program" 2>/dev/null | awk '{ print $NF }' | sed 's/@.*//')
dynamic=$(readelf -dW "$program")
has() { grep -Eq "$1" <<<"$2" && echo true || echo false; }
name=$(basename "$program")
check "$name: stack protector (__stack_chk_fail)" "$(has '^__stack_chk_fail$' "$symbols")"
check "$name: fortified calls ($(grep -E '^__[a-z_]+_chk$' <<<"$symbols" | grep -v '^__stack_chk_fail$' | head -3 | tr '\n' ' '))" \
  "$(grep -v '^__stack_chk_fail$' <<<"$symbols" | grep -Eq '^__[a-z_]+_chk$' && echo true || echo false)"
check "$name: read-only relocations (GNU_RELRO)" "$(has 'GNU_RELRO' "$(readelf -lW "$program")")"
check "$name: bound at start (BIND_NOW)" "$(has '\((FLAGS|FLAGS_1)\).*\b(BIND_NOW|NOW)\b' "$dynamic")"
exit $((failures > 0))
