# Runs the command given in surroundings of its own (see common.sh), for the tests that are not
# scripts. Usage: sh apart.sh COMMAND [ARGUMENT...]
set -eu
. "$(dirname "$0")/common.sh"
"$@"
