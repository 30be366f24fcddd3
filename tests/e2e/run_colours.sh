#!/usr/bin/env bash
# run_colours.sh PROGRAM OUTDIR MODE: the program under a desktop colour scheme, its texts read
# back from screenshots by OCR as a person would read them.
#   dark   qt6ct's "darker" palette (QT_QPA_PLATFORMTHEME=qt6ct, a private configuration)
#   light  the toolkit's default palette, no platform theme
# The voltage window's labels, radio captions and explanation, the help window's heading and the
# support window's text must all be legible, and the windows must really show the scheme.
set -euo pipefail
program=$1
out=$2/colours-$3
mode=$3
mkdir -p "$out"
log="$out/program.log"

fail() {
    echo "colour e2e ($mode): FAIL: $*" >&2
    [[ -n ${DISPLAY:-} ]] && import -window root "$out/failure.png" 2>/dev/null || true
    exit 1
}

# A private configuration, so that nothing of the machine's own settings takes part.
config="$out/config"
rm -rf "$config"
mkdir -p "$config/qt6ct"
case $mode in
dark)
    cat >"$config/qt6ct/qt6ct.conf" <<'EOF'
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
EOF
    run_env=(XDG_CONFIG_HOME="$config" QT_QPA_PLATFORMTHEME=qt6ct)
    ;;
light)
    run_env=(-u QT_QPA_PLATFORMTHEME XDG_CONFIG_HOME="$config")
    ;;
*) fail "unknown mode $mode" ;;
esac

# shellcheck source=x_session.sh
source "$(dirname "$0")/x_session.sh"

# read_window TITLE NAME: the window's client area from a screenshot, made plain black on white
# for OCR: grey, inverted when its background is dark, enlarged, and cut at half brightness, so
# that text too close to its background in brightness does not come through. Prints the words
# read, on one line, and the client area's mean brightness (0 to 1000) in $brightness.
read_window() {
    local id
    id=$(window_of "$1")
    geometry_of "$id"
    import -window root "$out/$2.png"
    convert "$out/$2.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$out/$2-client.png"
    brightness=$(convert "$out/$2-client.png" -colorspace Gray -format '%[fx:int(1000*mean)]' info:)
    local negate=()
    ((brightness < 500)) && negate=(-negate)
    convert "$out/$2-client.png" -colorspace Gray "${negate[@]}" -resize 400% -threshold 50% \
        "$out/$2-ocr.png"
    tesseract "$out/$2-ocr.png" - --psm 11 2>/dev/null | tr -s ' \n' '  ' >"$out/$2.txt"
}
# legible TITLE NAME PHRASE...: each phrase is among the words read from the window; read again
# for up to 10 s while a slow build is still painting.
legible() {
    local title=$1 name=$2 phrase missing
    shift 2
    for _ in $(seq 20); do
        read_window "$title" "$name"
        missing=
        for phrase in "$@"; do
            grep -qiF -- "$phrase" "$out/$name.txt" || missing=$phrase
        done
        [[ -z $missing ]] && return 0
        sleep 0.5
    done
    fail "\"$missing\" cannot be read in the $name window; read: $(cat "$out/$name.txt")"
}
# scheme_shown NAME: the window's face is dark under the dark scheme and light under the light.
scheme_shown() {
    if [[ $mode == dark ]]; then
        ((brightness < 400)) || fail "the $1 window is not dark (brightness $brightness)"
    else
        ((brightness > 600)) || fail "the $1 window is not light (brightness $brightness)"
    fi
}

start_program "${run_env[@]}" "$program"
legible "Instructions for Settings utility" help "How to use this program" "Start"

# Esc starts the tour: the voltage window opens.
xdotool windowactivate --sync "$(window_of "Instructions for Settings utility")" key Escape
wait_for "the voltage window" window_of "High Voltage Level"
legible "High Voltage Level" level "High Level" "3.3 Volts" "5 Volts" "voltage level used" \
    "logic high" "counter signals" "Previous" "Next" "Done"
scheme_shown level

xdotool windowactivate --sync "$main" key alt+h key t
wait_for "the support window" window_of "Technical Support"
legible "Technical Support" support "several ways to get technical support" "the manual" "Close"
scheme_shown support

exit_by_menu "$main" "$log"
echo "colour e2e ($mode): OK"
