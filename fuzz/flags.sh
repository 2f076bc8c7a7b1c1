# Sourced by every script that runs a fuzzer (./fuzz.sh, scripts/reliability.sh):
# libFuzzer's limits for each input - no crash, no leak, no allocation of
# 256 MB or more, no input taking over 10 s - and its closing figures.
FUZZ_FLAGS=(-rss_limit_mb=1024 -malloc_limit_mb=256 -timeout=10 -print_final_stats=1)
