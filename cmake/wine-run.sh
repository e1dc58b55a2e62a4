#!/bin/sh
# Runs a Windows program under Wine with the environment's Qt variables: Wine
# keeps QT_* variables from a Windows program, but hands each WINEQT_* one on
# as QT_*. Usage: wine-run.sh WINE PROGRAM [ARGUMENT...]
wine=$1
shift
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    export "WINE$name=$(printenv "$name")"
done
exec "$wine" "$@"
