#!/usr/bin/env bash
# install_test.sh BUILD_DIR SOURCE_DIR VERSION: installs the build into a fresh temporary prefix,
# checks the installed files, runs the installed game headless from an unrelated folder (its
# data and cache going to the XDG folders), checks that a copy of the program without its assets
# stops with one line, and that scripts/uninstall takes the install away again.
set -uo pipefail
build=${1:?}
source=${2:?}
version=${3:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/melorix-install-test.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# cmake lists what it installed in the build tree's install_manifest.txt, which make install
# keeps under the prefix for make uninstall; this run keeps its own copy the same way.
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi
cp "$build/install_manifest.txt" "$work/installed-files.txt"

# What lands under the prefix.
for file in bin/melorix share/melorix/assets/manifest.txt share/melorix/assets/remote-config.json \
  share/melorix/assets/ads.json share/melorix/assets/store.json \
  share/applications/melorix.desktop share/man/man6/melorix.6; do
  [[ -s "$prefix/$file" ]] || fail "missing $file"
done
[[ -x "$prefix/bin/melorix" ]] || fail "bin/melorix is not executable"
# Every picture and clip the manifest names is there.
while IFS= read -r asset; do
  [[ -z "$asset" ]] || compgen -G "$prefix/share/melorix/assets/$asset.*" >/dev/null ||
    fail "missing asset $asset"
done <"$prefix/share/melorix/assets/manifest.txt"
ls "$prefix"/share/melorix/assets/*.stamp >/dev/null 2>&1 && fail "build stamps were installed"
[[ -e "$prefix/share/melorix/assets/icons" ]] && fail "the icons went into the assets folder"

# The icons: PNG files of their folder's size (the width and height sit in the IHDR chunk).
for size in 16 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/melorix.png"
  if [[ ! -s "$icon" ]]; then
    fail "missing icon $icon"
    continue
  fi
  header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  [[ "${header:0:16}" == "89504e470d0a1a0a" ]] || fail "$icon is not a PNG"
  printf -v expected '%08x%08x' "$size" "$size"
  [[ "${header:32:16}" == "$expected" ]] || fail "$icon is not ${size}x${size}"
done

# The launcher entry starts the program on the PATH and names the themed icon.
desktop="$prefix/share/applications/melorix.desktop"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Melorix' 'Exec=melorix' 'Icon=melorix' \
  'Terminal=false'; do
  grep -qxF -- "$line" "$desktop" || fail "melorix.desktop lacks '$line'"
done

# The manual page is the --help text: its title and the options.
man="$prefix/share/man/man6/melorix.6"
grep -q '^\.TH MELORIX "\?6' "$man" || fail "melorix.6 has no MELORIX section 6 title"
for option in headless seed data-dir version; do
  grep -qF -- "\\-\\-${option//-/\\-}" "$man" || fail "melorix.6 does not describe --$option"
done

# The installed program, from another folder, with a clean environment for its folders.
elsewhere="$work/elsewhere"
mkdir -p "$elsewhere" "$work/home"
run_installed() {
  (cd "$elsewhere" && env -u MELORIX_ASSETS_DIR -u MELORIX_DATA_DIR -u MELORIX_CACHE_DIR \
    -u MELORIX_REMOTE_CONFIG -u MELORIX_ADS_CONFIG -u MELORIX_STORE_CONFIG \
    HOME="$work/home" XDG_DATA_HOME="$work/xdg-data" XDG_CACHE_HOME="$work/xdg-cache" \
    "$@")
}

out=$(run_installed "$prefix/bin/melorix" --version 2>"$work/version.err")
status=$?
[[ $status -eq 0 ]] || fail "--version exited $status"
[[ "$out" == "melorix $version" ]] || fail "--version printed '$out', not 'melorix $version'"

out=$(run_installed "$prefix/bin/melorix" --headless --frames 120 2>"$work/run.err")
status=$?
if [[ $status -ne 0 ]]; then
  fail "the installed program exited $status from another folder"
  cat "$work/run.err" >&2
fi
[[ "$out" == \{*\"frames\"* ]] || fail "no JSON summary from the installed program: $out"
grep -qi 'asset\|missing\|cannot load' "$work/run.err" &&
  fail "the installed program complained about its files: $(cat "$work/run.err")"
[[ -d "$work/xdg-data/melorix" ]] || fail "no data folder under \$XDG_DATA_HOME/melorix"
[[ -e "$work/home/.local/share/melorix" ]] && fail "data went to ~/.local/share despite XDG_DATA_HOME"
[[ -z "$(ls -A "$elsewhere")" ]] || fail "the run left files in the folder it ran from: $(ls -A "$elsewhere")"

# The window front end and the HTTP client are modules that the installed program loads from
# the install: a headless screenshot draws through the first, a fetch goes through the second
# (to a port where nothing answers, so it fails as a request and not as a missing client).
for module in melorix-desktop.so melorix-http.so; do
  compgen -G "$prefix/lib*/melorix/$module" >/dev/null || compgen -G "$prefix/lib/*/melorix/$module" \
    >/dev/null || fail "missing module $module"
done
run_installed "$prefix/bin/melorix" --headless --frames 2 --screenshot "$work/shot.png" \
  >/dev/null 2>"$work/shot.err" || fail "the installed program made no screenshot: $(cat "$work/shot.err")"
[[ "$(od -An -tx1 -N8 "$work/shot.png" 2>/dev/null | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
  fail "the installed program's screenshot is not a PNG"
run_installed "$prefix/bin/melorix" config --remote-config http://127.0.0.1:9/none.json \
  >/dev/null 2>"$work/fetch.err"
grep -q "did not answer" "$work/fetch.err" ||
  fail "the installed program sent no request: $(cat "$work/fetch.err")"
grep -qi "no HTTP client\|cannot be loaded" "$work/fetch.err" &&
  fail "the installed program found no HTTP client: $(cat "$work/fetch.err")"

# An install whose modules are gone: the runs that need one fail in one line that names it, and
# a headless run without a picture or a request needs none.
mkdir -p "$work/nomodules/bin" "$work/nomodules/share"
cp "$prefix/bin/melorix" "$work/nomodules/bin/melorix"
cp -r "$prefix/share/melorix" "$work/nomodules/share/melorix"
run_installed "$work/nomodules/bin/melorix" --headless --frames 10 >/dev/null 2>"$work/nomodules.err" ||
  fail "a headless run without the modules failed: $(cat "$work/nomodules.err")"
run_installed "$work/nomodules/bin/melorix" --headless --frames 2 --screenshot "$work/none.png" \
  >/dev/null 2>"$work/noshot.err"
status=$?
[[ $status -eq 1 ]] || fail "a screenshot without the window module exited $status, not 1"
[[ $(grep -c "melorix-desktop.so" "$work/noshot.err") -eq 1 ]] ||
  fail "a screenshot without the window module did not say so in one line: $(cat "$work/noshot.err")"
run_installed "$work/nomodules/bin/melorix" config --remote-config http://127.0.0.1:9/none.json \
  >/dev/null 2>"$work/nohttp.err"
[[ $(grep -c "^error: http: no HTTP client: melorix-http.so" "$work/nohttp.err") -eq 1 ]] ||
  fail "a fetch without the HTTP module did not say so once: $(cat "$work/nohttp.err")"

# A copy of the program alone: one line that says what is missing, and status 1.
mkdir -p "$work/lonely/bin"
cp "$prefix/bin/melorix" "$work/lonely/bin/melorix"
out=$(run_installed "$work/lonely/bin/melorix" --headless --frames 10 2>"$work/lonely.err")
status=$?
[[ $status -eq 1 ]] || fail "the copied program without assets exited $status, not 1"
[[ -z "$out" ]] || fail "the copied program without assets printed a summary: $out"
lines=$(wc -l <"$work/lonely.err")
[[ $lines -eq 1 ]] || fail "the copied program said $lines lines, not one: $(cat "$work/lonely.err")"
grep -q "assets are missing" "$work/lonely.err" || fail "no word of the missing assets: $(cat "$work/lonely.err")"
# Its --version still answers.
run_installed "$work/lonely/bin/melorix" --version >/dev/null 2>&1 || fail "--version needs the assets"

# scripts/uninstall removes the install and keeps what is not Melorix's.
mkdir -p "$prefix/share/icons/hicolor/48x48/apps"
echo other >"$prefix/share/icons/hicolor/48x48/apps/other.png"
cp "$work/installed-files.txt" "$prefix/share/melorix/installed-files.txt"
if ! "$source/scripts/uninstall" "$prefix" >"$work/uninstall.log" 2>&1; then
  fail "uninstall failed: $(cat "$work/uninstall.log")"
fi
left=$(find "$prefix" -name 'melorix*' -print)
[[ -z "$left" ]] || fail "uninstall left: $left"
[[ -e "$prefix/share/melorix" ]] && fail "uninstall left share/melorix"
[[ -s "$prefix/share/icons/hicolor/48x48/apps/other.png" ]] || fail "uninstall removed another program's icon"
[[ -d "$prefix/bin" ]] || fail "uninstall removed the prefix's bin folder"

if ((failures > 0)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "install test passed"
