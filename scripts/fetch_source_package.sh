#!/usr/bin/env bash
# Fetches a Debian source package into a folder without touching the machine's apt configuration:
# apt reads, for this one fetch, a private source list, list folder and cache in a scratch folder,
# with one source-package entry for each mirror and suite the machine fetches binary packages
# from. Root is not needed, and the machine's own lists stay as they were.
#
#   scripts/fetch_source_package.sh PACKAGE DIR          downloads the package's files into DIR
#   scripts/fetch_source_package.sh --print-uris PACKAGE  only names what it would download
#   scripts/fetch_source_package.sh --entries             only prints the private entries
#   scripts/fetch_source_package.sh --check               has apt read the private list and name
#                                                         the indexes it would fetch (no network)
#
# apt's other settings (proxies, the keyrings of Signed-By) are the machine's. APT_CONFIG names
# another apt configuration, as it does for apt itself.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
usage="usage: fetch_source_package.sh PACKAGE DIR | --print-uris PACKAGE | --entries | --check"

mode=fetch
case "${1:-}" in
  --print-uris) mode=print; package=${2:?$usage} ;;
  --entries) mode=entries ;;
  --check) mode=check ;;
  -*|"") echo "$usage" >&2; exit 2 ;;
  *) package=$1; dest=${2:?$usage} ;;
esac

# Where this machine's apt reads its sources.
sourcelist=""
sourceparts=""
eval "$(apt-config shell sourcelist Dir::Etc::sourcelist/f sourceparts Dir::Etc::sourceparts/d)"

entries=$(python3 "$root/scripts/source_entries.py" "$sourcelist" "$sourceparts")
if [ -z "$entries" ]; then
  echo "fetch_source_package: apt fetches no binary packages from any mirror ($sourcelist, $sourceparts), so there is no mirror to fetch source packages from" >&2
  exit 1
fi
if [ "$mode" = entries ]; then
  printf '%s\n' "$entries"
  exit 0
fi

private=$(mktemp -d "${TMPDIR:-/tmp}/velmor-apt-XXXXXX")
trap 'rm -rf "$private"' EXIT
# Readable by apt's download user, which apt hands the downloads to when it runs as root.
chmod 755 "$private"
mkdir -p "$private/sources.list.d" "$private/lists/partial" "$private/cache/archives/partial"
: >"$private/sources.list"
printf '%s\n' "$entries" >"$private/sources.list.d/velmor-source.sources"
apt_private=(apt-get -o "Dir::Etc::sourcelist=$private/sources.list"
  -o "Dir::Etc::sourceparts=$private/sources.list.d" -o "Dir::State::Lists=$private/lists"
  -o "Dir::Cache=$private/cache")

if [ "$mode" = check ]; then
  "${apt_private[@]}" --print-uris update
  exit 0
fi
if ! "${apt_private[@]}" -qq update >"$private/update.log" 2>&1 ||
   grep -qE '^(E:|Err:)' "$private/update.log"; then
  echo "fetch_source_package: apt could not read the source indexes of these mirrors:" >&2
  printf '%s\n' "$entries" | sed 's/^/  /' >&2
  cat "$private/update.log" >&2
  exit 1
fi
if [ "$mode" = print ]; then
  "${apt_private[@]}" -qq --print-uris source "$package"
  exit 0
fi
# The files come into a folder that apt's download user may write to, and are then moved.
download="$private/download"
mkdir -p "$download"
if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then
  chown _apt "$download"
fi
(cd "$download" && "${apt_private[@]}" -qq source --download-only "$package") || {
  echo "fetch_source_package: apt could not fetch the source package $package" >&2
  exit 1
}
mkdir -p "$dest"
mv "$download"/* "$dest"/
