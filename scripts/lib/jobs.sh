# The job count of a script's build and test steps: the JOBS environment variable
# when set (a positive whole number), otherwise the default the script passes.
pa_jobs() {
  local jobs="${JOBS:-$1}"
  if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a positive whole number, not '$jobs'" >&2
    exit 2
  fi
  echo "$jobs"
}
