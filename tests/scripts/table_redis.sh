#!/bin/sh
# The table card of table_card.sh with its tables in Redis and two server processes on one port,
# one of them killed mid-card.
exec sh "$2/tests/scripts/table_card.sh" "$1" "$2" redis
