#!/usr/bin/env bash
# Installs what the accuracy comparison needs and the normal build does not:
# Java and Node from Debian, and the pinned reference checkers from npm into
# the folder given (a cache inside the build tree). Does nothing when all of
# it is there already, so it is cheap to run before every comparison.
#
# Usage: install-tools.sh TOOLS_FOLDER
set -euo pipefail

tools=${1:?usage: install-tools.sh TOOLS_FOLDER}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

missing=()
command -v java >/dev/null || missing+=(default-jre-headless)
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]} > 0)); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root (for example: sudo apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# Installed checkers of the pinned versions are kept; any other version (or
# none) is replaced by a clean install from the lock file.
pinned() {
  node -e '
    const [wanted, folder] = process.argv.slice(1);
    for (const [name, version] of Object.entries(require(wanted).dependencies)) {
      try {
        if (require(`${folder}/node_modules/${name}/package.json`).version !== version) process.exit(1);
      } catch { process.exit(1); }
    }' "$here/package.json" "$(cd "$tools" 2>/dev/null && pwd || echo /nonexistent)"
}
if pinned && [[ -f "$tools/node_modules/vnu-jar/build/dist/vnu.jar" && -x "$tools/node_modules/.bin/csstree-validator" ]]; then
  exit 0
fi
mkdir -p "$tools"
cp "$here/package.json" "$here/package-lock.json" "$tools/"
echo "Installing the reference checkers into $tools"
npm ci --prefix "$tools" --no-audit --no-fund
