#!/bin/sh
# A few seconds of every fuzz target on its corpus, so a reader regression shows in the suite.
set -eu
. "$2/tests/scripts/lib/common.sh"
"$2/scripts/run-fuzzers" 4
