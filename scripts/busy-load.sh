# Sourced: a load of busy processes of the caller's own, ended by their ids
# when the caller exits (or is interrupted).
# Usage: start_load N
busy=()
stop_load() {
  [ ${#busy[@]} -gt 0 ] && kill "${busy[@]}" 2>/dev/null
  wait "${busy[@]}" 2>/dev/null
  busy=()
}
start_load() {
  trap stop_load EXIT
  trap 'exit 130' INT TERM
  local i
  for ((i = 0; i < $1; i++)); do
    (while :; do :; done) &
    busy+=($!)
  done
}
