#!/usr/bin/env bash
# abi_check_test.sh SOURCE_DIR BUILD_DIR WORK_DIR: baselines written from the
# build match it; a baseline in which DataValue has another size, or that
# names another version, fails the check.
set -euo pipefail
source_dir=$1 build_dir=$2 work=$3
check="$source_dir/scripts/abi-check.sh"
rm -rf "$work"
mkdir -p "$work"
export ABI_DIR="$work/abi"

bash "$check" --update "$build_dir"
bash "$check" "$build_dir"

cp -r "$ABI_DIR" "$work/kept"
sed -i "s/class-decl name='DataValue' size-in-bits='\([0-9]*\)'/class-decl name='DataValue' size-in-bits='1\1'/" \
  "$ABI_DIR/libtessel.abi"
grep -q "class-decl name='DataValue' size-in-bits='1" "$ABI_DIR/libtessel.abi" ||
  { echo "FAIL: the baseline of libtessel.so names no DataValue"; exit 1; }
if bash "$check" "$build_dir" >"$work/changed.out" 2>&1; then
  echo "FAIL: a changed DataValue passed the check"
  exit 1
fi
grep -q "DataValue" "$work/changed.out" || { echo "FAIL: the report does not name DataValue"; exit 1; }

rm -rf "$ABI_DIR"
cp -r "$work/kept" "$ABI_DIR"
echo 0.0.0 >"$ABI_DIR/version"
if bash "$check" "$build_dir" >"$work/version.out" 2>&1; then
  echo "FAIL: baselines of another version passed the check"
  exit 1
fi
grep -q "describe version 0.0.0" "$work/version.out" || { echo "FAIL: the version went unnamed"; exit 1; }
echo "abi check test: ok"
