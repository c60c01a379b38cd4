#!/usr/bin/env bash
# Checks the product library's dynamic symbol table: every defined symbol belongs
# to the adapter's namespaces, the vendor-tag relation or the bounds-checked C
# routines, and the host framework's symbols are undefined (resolved from the
# host at load time).
set -euo pipefail
lib="$1"
status=0

defined=$(nm -D --defined-only -C "$lib" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }')
unexpected=$(printf '%s\n' "$defined" | grep -v -E \
  '^((typeinfo (name )?for |vtable for )?(QxNimb::Platform::|ZrCamera::)|(memset_s|memset_sOptAsm|memset_sOptTc|memcpy_s|memcpy_sOptAsm|memcpy_sOptTc|strcat_s|GetZrSecureCVersion|sprintf_s|vsprintf_s|snprintf_s|vsnprintf_s|snprintf_truncated_s|vsnprintf_truncated_s|SecVsnprintfImpl|wctomb|mbtowc|sscanf_s|vsscanf_s|SecInputS|SecClearDestBuf)$)' || true)
if [ -n "$unexpected" ]; then
  echo "unexpected exported symbols:"; printf '  %s\n' "$unexpected"; status=1
fi
# Here-strings, not pipes: grep -q stops reading early, and under pipefail the
# writer's SIGPIPE would fail the check.
for entry in 'QxNimb::Platform::PlatformAdapter::GetInstance()' 'QxNimb::Platform::Utils::CommonUtils::GetInstance()'; do
  if ! grep -qxF "$entry" <<<"$defined"; then
    echo "missing exported entry: $entry"; status=1
  fi
done
# The whole symbol table, not only the dynamic one: a local definition would
# silently shadow the host's function inside the library.
all_defined=$(nm -C --defined-only "$lib" | awk '{ $1 = ""; $2 = ""; sub(/^  /, ""); print }')
host=$(printf '%s\n' "$all_defined" | grep -E '^(NIMBProxy|NIMBCapability|EisConfigManager|CamX)::' || true)
if [ -n "$host" ]; then
  echo "host framework symbols defined in the product:"; printf '  %s\n' "$host"; status=1
fi
# Read into a variable first: grep -q stops reading at its first match, and under
# pipefail the writer's broken pipe would fail the check.
undefined=$(nm -D --undefined-only -C "$lib")
grep -q 'NIMBCapability::GetInstance()' <<<"$undefined" || {
  echo "host symbols are expected to be undefined references"; status=1; }
[ $status -eq 0 ] && echo "exported symbols OK ($(printf '%s\n' "$defined" | wc -l) defined)"
exit $status
