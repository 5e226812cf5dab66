#!/usr/bin/env bash
# The set-up's fetch of a source package (scripts/fetch_source_package.sh) on the three layouts a
# Debian 12 system's apt sources come in: the one-line sources.list only, deb822 files only, and
# both at once naming the same mirrors (a system upgraded over the years), where entries of the
# two that disagree on Signed-By make apt refuse every source. Each layout stands in a throw-away
# apt root (apt's Dir::Etc through APT_CONFIG): the private entries must name each mirror and
# suite once with the components of every place, apt must read them and name the source indexes
# it would fetch, and the layout's own files must stay untouched. Nothing here uses the network.
#
#   apt_source_test.sh            the three layouts
#   apt_source_test.sh --online   the machine's own sources: the package FreeType's source is
#                                 fetched from is found, and /etc/apt and apt's lists stay as they
#                                 were; exits 77 when no mirror can be reached
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
fetch="$root/scripts/fetch_source_package.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmor-apt-source-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "apt source test: $*" >&2
  exit 1
}

# A fingerprint of every file under the folders named, to see that nothing changed there.
fingerprint() {
  find "$@" -type f -print0 2>/dev/null | sort -z | xargs -0 -r sha256sum | sha256sum
}

if [ "${1:-}" = --online ]; then
  before=$(fingerprint /etc/apt /var/lib/apt/lists)
  if ! uris=$(bash "$fetch" --print-uris freetype 2>"$work/err"); then
    if grep -qE 'Could not resolve|Temporary failure|Could not connect|unreachable|timed out' "$work/err"; then
      echo "apt source test: no mirror can be reached here: $(head -n 3 "$work/err")"
      exit 77
    fi
    fail "the private configuration could not name FreeType's source package: $(cat "$work/err")"
  fi
  grep -qE "freetype_[^ ]*\.dsc " <<<"$uris" || fail "apt named no .dsc file of FreeType: $uris"
  [ "$(fingerprint /etc/apt /var/lib/apt/lists)" = "$before" ] ||
    fail "fetching the source package changed the machine's apt configuration or lists"
  echo "apt source test: FreeType's source package found through the private configuration"
  exit 0
fi

keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# What a Debian 12 image carries as debian.sources.
image_sources="Types: deb
# the main archive
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: $keyring

Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: $keyring
"

# Makes the apt root of a layout in $work/NAME, points APT_CONFIG at it and sets etc to its
# configuration folder.
make_root() {
  local dir="$work/$1"
  mkdir -p "$dir/etc/apt/sources.list.d" "$dir/etc/apt/apt.conf.d"
  printf 'Dir::Etc "%s/etc/apt/";\n' "$dir" >"$dir/apt.conf"
  export APT_CONFIG="$dir/apt.conf"
  etc="$dir/etc/apt"
}

# Checks the private entries of the layout whose apt root is ETC: EXPECTED holds one line per
# mirror and suite, "URI SUITE COMPONENTS... | SIGNED-BY" (SIGNED-BY "-" when there is none).
check_layout() {
  local name=$1 etc=$2 expected=$3 before entries found check
  before=$(fingerprint "$etc")
  entries=$(bash "$fetch" --entries) || fail "$name: no entries were made"
  # Each paragraph as one line in the form of EXPECTED.
  found=$(awk 'BEGIN { RS = ""; FS = "\n" }
    {
      uri = ""; suite = ""; components = ""; signed = "-"; types = ""
      for (i = 1; i <= NF; ++i) {
        split($i, kv, ": ")
        if (kv[1] == "Types") types = kv[2]
        else if (kv[1] == "URIs") uri = kv[2]
        else if (kv[1] == "Suites") suite = kv[2]
        else if (kv[1] == "Components") components = kv[2]
        else if (kv[1] == "Signed-By") signed = kv[2]
      }
      if (types != "deb-src") { print "a paragraph of type " types; next }
      print uri " " suite " " components " | " signed
    }' <<<"$entries" | sort)
  [ "$found" = "$(sort <<<"$expected")" ] ||
    fail "$name: the private entries are
$found
but should be
$(sort <<<"$expected")
(made: $entries)"
  # apt reads them and names each source index once: one per mirror, suite and component.
  check=$(bash "$fetch" --check 2>&1) || fail "$name: apt refused the private entries: $check"
  if grep -qE '^(E|W):' <<<"$check"; then
    fail "$name: apt complained about the private entries: $check"
  fi
  local wanted listed
  wanted=$(awk -F' [|] ' '{ n = split($1, f, " "); for (i = 3; i <= n; ++i) print f[1] " " f[2] " " f[i] }' <<<"$expected" |
    sed -E 's|/? | |' | awk '{ print $1 "/dists/" $2 "/" $3 "/source/Sources" }' | sort)
  listed=$(grep -oE "^'[^']*/source/Sources" <<<"$check" | tr -d "'" | sort)
  [ "$listed" = "$wanted" ] || fail "$name: apt would fetch the source indexes
$listed
instead of
$wanted"
  # A key written in an entry comes across line for line.
  local key
  for key in $(grep -l 'BEGIN PGP' "$etc"/sources.list.d/*.sources 2>/dev/null); do
    if ! grep -qxF ' mDMEZZZZZRYJKwYBBAHaRw8BAQdAexampleexampleexampleexampleexample' <<<"$entries" ||
       ! grep -qxF ' -----END PGP PUBLIC KEY BLOCK-----' <<<"$entries"; then
      fail "$name: the key written in $key did not come across whole: $entries"
    fi
  done
  [ "$(fingerprint "$etc")" = "$before" ] || fail "$name: the layout's own apt files were changed"
  echo "apt source test: $name: $(wc -l <<<"$expected") mirror and suite entries, read by apt"
}

# 1. The one-line list only, as an older system has it: comments, a mirror written with and without
#    its closing slash whose components add up, options of which only the source's own are kept,
#    a source line of its own (not copied: every source entry is made from a binary one) and a
#    disc, which has no sources to fetch.
make_root one-line
cat >"$etc/sources.list" <<EOF
# Debian 12
deb http://deb.debian.org/debian bookworm main contrib # the main archive
deb http://deb.debian.org/debian/ bookworm non-free-firmware main
deb-src http://deb.debian.org/debian bookworm main
deb [arch=amd64 signed-by=$keyring] http://deb.debian.org/debian-security bookworm-security main
	deb	http://deb.debian.org/debian bookworm-updates main
deb cdrom:[Debian GNU/Linux 12.5.0 _Bookworm_]/ bookworm main
EOF
check_layout "sources.list only" "$etc" "http://deb.debian.org/debian bookworm main contrib non-free-firmware | -
http://deb.debian.org/debian-security bookworm-security main | $keyring
http://deb.debian.org/debian bookworm-updates main | -"

# 2. deb822 files only: the image's file, one paragraph switched off, one that fetches binary and
#    source packages from a mirror of its own, and one whose key stands in the entry itself, over
#    several lines that must come across whole.
make_root deb822
printf '%s' "$image_sources" >"$etc/sources.list.d/debian.sources"
cat >"$etc/sources.list.d/extra.sources" <<EOF
Types: deb
URIs: http://deb.debian.org/debian
Suites: bookworm-backports
Components: main
Enabled: no
Signed-By: $keyring

Types: deb deb-src
URIs: http://mirror.example.org/debian/
Suites: bookworm
Components: main contrib
Signed-By: $keyring

Types: deb
URIs: http://packages.example.org/apt
Suites: stable
Components: main
Architectures: amd64
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEZZZZZRYJKwYBBAHaRw8BAQdAexampleexampleexampleexampleexample
 =abcd
 -----END PGP PUBLIC KEY BLOCK-----
EOF
check_layout "deb822 only" "$etc" "http://deb.debian.org/debian bookworm main | $keyring
http://deb.debian.org/debian bookworm-updates main | $keyring
http://deb.debian.org/debian-security bookworm-security main | $keyring
http://mirror.example.org/debian/ bookworm main contrib | $keyring
http://packages.example.org/apt stable main | "

# 3. Both, naming the same mirrors and suites: the one-line list without Signed-By, the deb822
#    file with it, and a component only the one-line list has. One entry each, with the key.
make_root both
cat >"$etc/sources.list" <<EOF
deb http://deb.debian.org/debian bookworm main non-free-firmware
deb http://deb.debian.org/debian-security/ bookworm-security main
deb http://deb.debian.org/debian bookworm-updates main
EOF
printf '%s' "$image_sources" >"$etc/sources.list.d/debian.sources"
check_layout "sources.list and deb822" "$etc" "http://deb.debian.org/debian bookworm main non-free-firmware | $keyring
http://deb.debian.org/debian-security/ bookworm-security main | $keyring
http://deb.debian.org/debian bookworm-updates main | $keyring"

# A layout without any binary entry: a clear error, no empty configuration.
make_root empty
echo "deb-src http://deb.debian.org/debian bookworm main" >"$etc/sources.list"
if message=$(bash "$fetch" --entries 2>&1); then
  fail "a layout without binary entries gave entries: $message"
fi
grep -q "no binary packages" <<<"$message" || fail "a layout without binary entries was not named: $message"

# A one-line list apt could not read either: the error names the file and the line.
make_root broken
echo "deb [signed-by=$keyring http://deb.debian.org/debian bookworm main" >"$etc/sources.list"
if message=$(bash "$fetch" --entries 2>&1); then
  fail "a broken line gave entries: $message"
fi
grep -q "$etc/sources.list:1:" <<<"$message" || fail "the broken line was not named: $message"

echo "apt source test: passed"
