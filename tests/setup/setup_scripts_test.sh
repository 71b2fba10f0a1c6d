#!/usr/bin/env bash
# The set-up's decisions, with node, npm and the package tools replaced by
# stubs that record what they are asked:
#  - tools/install-deps.sh installs Node 22 only when the Node found is older
#    than page/package.json's "engines", and says so when that did not help;
#  - the Makefile runs npm ci again when the lock file or the Node changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
real_node=$(command -v node)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Stubs: `node --version` prints $work/node-version; npm records its
# arguments, and "installs" Node 22 when $work/npm-upgrades exists.
mkdir -p "$work/bin"
cat >"$work/bin/node" <<STUB
#!/usr/bin/env bash
if [ "\$1" = --version ]; then cat "$work/node-version"; else exec "$real_node" "\$@"; fi
STUB
cat >"$work/bin/npm" <<STUB
#!/usr/bin/env bash
echo "npm \$*" >>"$work/calls"
if [ "\$*" = "install --global --no-audit --no-fund node@22" ] && [ -e "$work/npm-upgrades" ]; then
  echo v22.12.0 >"$work/node-version"
fi
if [ "\$1" = ci ]; then mkdir -p node_modules; fi
if [ "\$1" = prefix ]; then echo /usr/local; fi
STUB
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/calls"\n' "$work" >"$work/bin/apt-get"
chmod +x "$work/bin/"*
export PATH=$work/bin:$PATH

# install-deps.sh: Node found | npm brings Node 22 | exit code | asked npm for Node 22
while read -r found upgrades want_rc want_upgrade; do
  tree=$work/deps-$found-$upgrades
  mkdir -p "$tree/tools" "$tree/page"
  cp "$root/tools/install-deps.sh" "$tree/tools/"
  cp "$root/page/package.json" "$tree/page/"
  echo "$found" >"$work/node-version"
  rm -f "$work/calls" "$work/npm-upgrades"
  [ "$upgrades" = yes ] && touch "$work/npm-upgrades"
  rc=0
  "$tree/tools/install-deps.sh" run >"$work/out" 2>&1 || rc=$?
  asked=no
  grep -q 'node@22' "$work/calls" 2>/dev/null && asked=yes
  [ "$rc" = "$want_rc" ] || fail "install-deps with Node $found: exit $rc, wanted $want_rc: $(cat "$work/out")"
  [ "$asked" = "$want_upgrade" ] || fail "install-deps with Node $found: asked npm for Node 22: $asked"
  if [ "$want_rc" = 1 ] && ! grep -q "needs Node 20.19 or newer" "$work/out"; then
    fail "install-deps with Node $found: no clear message: $(cat "$work/out")"
  fi
done <<'CASES'
v18.19.0 yes 0 yes
v20.18.3 yes 0 yes
v18.19.0 no 1 yes
v20.19.0 yes 0 no
v22.1.0 yes 0 no
CASES

# The Makefile: what changed before `make page/node_modules/.installed` | npm ci runs in all so far
tree=$work/make
mkdir -p "$tree/tools" "$tree/page"
cp "$root/Makefile" "$tree/"
printf '#!/bin/sh\n' >"$tree/tools/install-deps.sh"
chmod +x "$tree/tools/install-deps.sh"
echo '{}' >"$tree/page/package-lock.json"
echo v18.19.0 >"$work/node-version"
rm -f "$work/calls"
while read -r change want_ci; do
  case $change in
    node) echo v22.12.0 >"$work/node-version" ;;
    lock) sleep 1 && touch "$tree/page/package-lock.json" ;;
  esac
  make -s -C "$tree" page/node_modules/.installed >"$work/out" 2>&1 || fail "make after '$change': $(cat "$work/out")"
  ci=$(grep -c '^npm ci' "$work/calls" || true)
  [ "$ci" = "$want_ci" ] || fail "make after '$change': npm ci ran $ci times in all, wanted $want_ci"
done <<'CASES'
first 1
nothing 1
node 2
nothing 2
lock 3
nothing 3
CASES

if [ "$failures" -gt 0 ]; then
  echo "setup scripts: $failures failed"
  exit 1
fi
echo "setup scripts: all cases passed"
