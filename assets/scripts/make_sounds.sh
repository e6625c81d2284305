#!/usr/bin/env bash
# Build the quiz game's music and sound effects from scratch.
#
#     bash assets/scripts/make_sounds.sh
#
# Every sound is synthesised with sox (tones, filtered noise, envelopes, reverb)
# and encoded with lame into assets/sounds/*.mp3, which are committed so that
# players need neither tool. Needs: sox, lame (Debian: apt-get install sox lame).
#
# Deterministic: sox runs in repeatable mode (fixed seed for noise and dither)
# and lame embeds no timestamps, so the same script gives byte-identical files.
#
# Files (names are the ones the program plays):
#   sigl                 theme at start-up
#   domfa domme domdu    new question: easy (1-5), medium (6-10), hard (11-15)
#   corfa corme cordi    correct answer, by tier
#   wrofa wrome          wrong answer / game over, early and late game
#   pafa pame padu       50:50 lifeline, by tier
#   tele                 phone call starts
#   finfa finme findu    phone call ends (time is up), by tier
#   pubfa pubme          audience poll
set -euo pipefail

OUT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/sounds"
SR=44100
# VBR keeps the near-mono stings small while the theme keeps its detail.
LAME_OPTS=(--preset standard -q 2 --silent)

command -v sox >/dev/null || { echo "sox is missing (apt-get install sox)" >&2; exit 1; }
command -v lame >/dev/null || { echo "lame is missing (apt-get install lame)" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT_DIR"

# ------------------------------------------------------------------ plumbing

# sox in repeatable mode; a clipped sample anywhere means a bad mix, so stop.
sx() {
    local log
    if ! log="$(sox -R -V2 "$@" 2>&1)"; then
        printf 'sox failed: %s\n%s\n' "$*" "$log" >&2
        return 1
    fi
    if grep -qi 'clip' <<<"$log"; then
        printf 'sox clipped: %s\n%s\n' "$*" "$log" >&2
        return 1
    fi
}

calc() { awk "BEGIN{printf \"%.5f\", $*}"; }

# Note name (C4 = middle C, flats as Eb3, sharps as F#5), optionally detuned in
# cents (A2+8), or a plain frequency, to Hz.
hz() {
    local arg=$1 cents=0 name
    if [[ $arg =~ ^[0-9.]+$ ]]; then echo "$arg"; return; fi
    if [[ $arg =~ ^([A-G][b#]?[0-9])([+-][0-9]+)$ ]]; then
        name=${BASH_REMATCH[1]}; cents=${BASH_REMATCH[2]}
    else
        name=$arg
    fi
    local base acc=0 rest=${name:1}
    case ${name:0:1} in
        C) base=0 ;; D) base=2 ;; E) base=4 ;; F) base=5 ;;
        G) base=7 ;; A) base=9 ;; B) base=11 ;;
        *) echo "bad note: $arg" >&2; return 1 ;;
    esac
    case $rest in
        b*) acc=-1; rest=${rest:1} ;;
        \#*) acc=1; rest=${rest:1} ;;
    esac
    local midi=$(( (rest + 1) * 12 + base + acc ))
    awk -v m="$midi" -v c="$cents" 'BEGIN{printf "%.3f", 440 * 2^((m - 69 + c / 100) / 12)}'
}

# The same note moved by whole octaves: octave A2 -1 gives A1.
octave() { echo "${1%?}$(( ${1: -1} + $2 ))"; }

# Layers of the sound being built; each is a stereo WAV already placed in time.
LAYERS=()

# ev START GAIN_DB PAN SOURCE EFFECT...
# SOURCE is a channel count (fresh synthesis: the effects begin with synth and
# must end mono) or a WAV file. Panning is constant-power, PAN in -1..1.
# Layers are stored 12 dB down: only their balance matters, since the mix is
# normalised, and the headroom lets chords be boosted without clipping.
ev() {
    local start=$1 gain=$2 pan=$3 src=$4; shift 4
    local f="$WORK/layer$(( ${#LAYERS[@]} + 1 )).wav" l r
    read -r l r < <(awk -v p="$pan" 'BEGIN{a = (p + 1) * atan2(1, 1); printf "%.4f %.4f\n", cos(a), sin(a)}')
    if [[ $src =~ ^[0-9]+$ ]]; then
        sx -r "$SR" -c "$src" -n "$f" "$@" remix "1v$l" "1v$r" gain "$(calc "$gain-12")" pad "$start"
    else
        sx "$src" "$f" "$@" remix "1v$l" "1v$r" gain "$(calc "$gain-12")" pad "$start"
    fi
    LAYERS+=("$f")
}

# voice START DUR GAIN PAN WAVE "NOTES" EFFECT...: the notes sound together, one
# oscillator each. remix averages them and the oscillators start at half scale,
# so neither the sum nor filter overshoot can clip; the gain then brings a chord
# back up to about the loudness of a single note.
voice() {
    local s=$1 d=$2 g=$3 p=$4 w=$5 notes=$6; shift 6
    local oscs=() n=0 x
    for x in $notes; do oscs+=("$w" "$(hz "$x")"); n=$((n + 1)); done
    ev "$s" "$(calc "$g+10*log($n)/log(10)")" "$p" "$n" synth "$d" "${oscs[@]}" \
        vol 0.5 remix - "$@"
}

# render NAME LENGTH EFFECT...: mix the layers, add the room (EFFECT), cut to
# LENGTH seconds with a fade-out, normalise peaks to -3 dBFS, encode.
render() {
    local name=$1 len=$2; shift 2
    if (( ${#LAYERS[@]} > 1 )); then
        sx -m "${LAYERS[@]}" "$WORK/mix.wav"
    else
        cp "${LAYERS[0]}" "$WORK/mix.wav"
    fi
    # The high-pass keeps sub-sonic rumble and any DC off the speakers.
    sx "$WORK/mix.wav" -b 16 "$WORK/$name.wav" pad 0 2 "$@" trim 0 "$len" \
        highpass 25 gain -n -3 fade q 0.002 0 0.25
    lame "${LAME_OPTS[@]}" "$WORK/$name.wav" "$OUT_DIR/$name.mp3"
    rm -f "${LAYERS[@]}" "$WORK/mix.wav"
    LAYERS=()
}

# Room sizes: the theme gets a hall, stings a smaller studio.
HALL=(reverb 45 40 90 80 15)
ROOM=(reverb 30 50 60 70 8)

# --------------------------------------------------------------- instruments

# Pulsing synth bass: detuned saw pair, dark filter, short release.
bass() {
    voice "$1" "$2" "$4" 0 sawtooth "$3 $3+9" lowpass 420 lowpass 600 \
        fade t 0.004 "$2" "$(calc "$2*0.5")"
}

# Plucky square for arpeggios: bright attack, then a quick fade.
arp() {
    voice "$1" "$2" "$4" "${5:-0}" square "$3" lowpass 3200 lowpass 5000 fade h 0.003 "$2" "$(calc "$2*0.9")"
}

# Brass-like ensemble: detuned saws through a softening filter.
brass() {
    local notes="" x
    for x in $3; do notes+="$x $x+7 "; done
    voice "$1" "$2" "$4" "${5:-0}" sawtooth "$notes" lowpass 2600 lowpass 3500 \
        fade h 0.03 "$2" "$(calc "$2*0.45")"
}

# Sustained pad: detuned saws, dark, slow attack (ATTACK defaults to a third).
padc() {
    local notes="" x att=${6:-$(calc "$2/3")}
    for x in $3; do notes+="$x $x-6 "; done
    voice "$1" "$2" "$4" "${5:-0}" sawtooth "$notes" lowpass 1400 lowpass 2000 \
        fade h "$att" "$2" "$(calc "($2-$att < $2*0.4) ? $2-$att : $2*0.4")"
}

# Soft triangle chord for light moments.
soft() {
    voice "$1" "$2" "$(calc "$4+3")" "${5:-0}" triangle "$3" fade h 0.02 "$2" "$(calc "$2*0.7")"
}

# Chime: slightly inharmonic partials decaying exponentially (about -60 dB
# after DUR), the upper ones faster, as on a struck bar.
bell() {
    local s=$1 d=$2 f g=$4 p=${5:-0} len
    f=$(hz "$3"); len=$(calc "$d*1.6")
    ev "$s" "$(calc "$g+5")" "$p" 1 synth "$len" sine "$f" fade l 0.002 "$len" "$len"
    ev "$s" "$(calc "$g+1")" "$p" 2 synth "$d" sine "$(calc "$f*2.756")" sine "$(calc "$f*5.404")" \
        remix 1v0.7,2v0.3 fade l 0.001 "$d" "$d"
}

# Timpani-like hit: sine dropping in pitch plus a short burst of dark noise.
timp() {
    local s=$1 f g=$3 len=${4:-1.4}
    f=$(hz "$2")
    ev "$s" "$g" 0 1 synth "$len" sine "$(calc "$f*1.3")-$(calc "$f*0.96")" \
        fade l 0.002 "$len" "$len"
    ev "$s" "$(calc "$g-4")" 0 1 synth 0.3 brownnoise gain -6 lowpass 500 lowpass 700 fade l 0.001 0.3 0.3
}

# Cymbal-like wash: bright noise, long decay.
crash() {
    ev "$1" "$(calc "$3+8")" "${4:-0}" 1 synth "$2" whitenoise gain -6 highpass 3500 lowpass 11000 \
        fade l 0.002 "$2" "$2"
}

# Filtered-noise sweep: overlapping grains of noise, each band-passed a step
# further from F1 to F2 (sox filters cannot move, the grains can).
NOISE="$WORK/noise.wav"
sx -r "$SR" -c 1 -n "$NOISE" synth 12 whitenoise gain -6
whoosh() {
    local s=$1 d=$2 f1=$3 f2=$4 g=$5 p=${6:-0} n=12 i
    local step grain
    step=$(calc "$d/($n+1)"); grain=$(calc "2*$step")
    for ((i = 0; i < n; i++)); do
        ev "$(calc "$s+$i*$step")" "$(calc "$g+10")" "$p" "$NOISE" trim "$(calc "($i*0.731)%10")" "$grain" \
            bandpass "$(calc "$f1*($f2/$f1)^($i/($n-1))")" 1.4q fade h "$step" "$grain" "$step"
    done
}

# Heartbeat: a low "lub" and a softer "dub", each with a muffled knock so that
# small speakers, which cannot play the thump itself, still carry the beat.
heart() {
    local s=$1 g s2; g=$(calc "$2+6"); s2=$(calc "$s+0.19")
    ev "$s" "$g" 0 1 synth 0.2 sine 70-38 gain -3 lowpass 150 fade l 0.005 0.2 0.2
    ev "$s2" "$(calc "$g-4")" 0 1 synth 0.18 sine 62-36 gain -3 lowpass 150 fade l 0.005 0.18 0.18
    ev "$s" "$(calc "$g+2")" 0 "$NOISE" trim 2.2 0.08 lowpass 600 lowpass 900 fade l 0.002 0.08 0.08
    ev "$s2" "$(calc "$g-2")" 0 "$NOISE" trim 5.6 0.07 lowpass 600 lowpass 900 fade l 0.002 0.07 0.07
}

# Low drone: detuned saws, very dark, slowly breathing.
drone() {
    local notes="" x
    for x in $3; do notes+="$x $x+5 "; done
    voice "$1" "$2" "$4" 0 sawtooth "$notes" lowpass 400 lowpass 500 tremolo 0.7 30 \
        fade h 0.4 "$2" 1.0
}

# Telephone click: a tick of noise and a tiny thump.
click() {
    ev "$1" "$2" 0 "$NOISE" trim 3.3 0.006 highpass 1500 fade t 0.0005 0.006 0.004
    ev "$1" "$(calc "$2-6")" 0 1 synth 0.04 sine 190-90 fade l 0.001 0.04 0.04
}

# Crowd murmur: noise bands with their own tremolo rates so no rhythm shows,
# muffled like voices heard across a studio.
murmur() {
    local s=$1 d=$2 g low=${4:-1}
    g=$(calc "$3+16")
    local fo; fo=$(calc "$d*0.3")
    ev "$s" "$g" -0.5 "$NOISE" trim 1.0 "$d" bandpass "$(calc "420*$low")" 1.2q \
        tremolo 5.3 70 tremolo 1.7 40 lowpass 2500 lowpass 3000 fade h 0.35 "$d" "$fo"
    ev "$s" "$(calc "$g-1")" 0.5 "$NOISE" trim 4.5 "$d" bandpass "$(calc "900*$low")" 1.5q \
        tremolo 7.1 75 tremolo 2.3 40 lowpass 2500 lowpass 3000 fade h 0.35 "$d" "$fo"
    ev "$s" "$(calc "$g-5")" 0 "$NOISE" trim 7.9 "$d" bandpass "$(calc "1900*$low")" 2q \
        tremolo 9.7 80 tremolo 1.1 50 lowpass 2500 lowpass 3000 fade h 0.35 "$d" "$fo"
}

# --------------------------------------------------------------------- theme

# Four bars at 120 bpm over a C minor progression, then a C major resolution.
theme() {
    local bar=2.0 b k t
    local roots=(C2 Ab1 F1 G1)
    local arps=("C4 Eb4 G4 C5 Eb5 G5 C6" "Eb4 Ab4 C5 Eb5 Ab5 C6 Eb6"
                "F4 Ab4 C5 F5 Ab5 C6 F6" "G4 B4 D5 G5 B5 D6 G6")
    local pads=("C3 G3 Eb4" "Ab2 Eb3 C4" "F2 C3 Ab3 F4" "G2 D3 B3 G4")
    local timps=(C2 Ab1 F2 G2)
    local stair=(0 1 2 3 1 2 3 4 2 3 4 5 3 4 5 6)
    for b in 0 1 2 3; do
        local t0; t0=$(calc "$b*$bar")
        # Eighth-note pulse, accent on the beat, octave kick on the last one.
        for k in 0 1 2 3 4 5 6 7; do
            local note=${roots[b]} g
            if (( k == 7 )); then note="$(octave "$note" 1)"; fi
            if (( k % 2 == 0 )); then g=$(calc "-4+$b*0.8"); else g=$(calc "-8+$b*0.8"); fi
            bass "$(calc "$t0+$k*0.25")" 0.22 "$note" "$g"
        done
        # Rising staircase arpeggio, louder every bar.
        local tones=(${arps[b]})
        for k in "${!stair[@]}"; do
            t=$(calc "$t0+$k*0.125")
            arp "$t" 0.3 "${tones[${stair[k]}]}" "$(calc "-8+$b*2+($k%4==0?1.5:0)")" \
                "$( ((k % 2)) && echo 0.4 || echo -0.4)"
        done
        padc "$t0" 2.1 "${pads[b]}" "$(calc "-12+$b*2")" 0 0.5
        timp "$t0" "${timps[b]}" "$(calc "-3+$b")"
    done
    # The swell into the resolution.
    padc 6.0 2.05 "G3 D4 G4 B4 D5" -2 0 1.9
    whoosh 6.4 1.6 300 7000 -8
    # Brass line over the last two bars.
    local mel=("4.0 0.5 C5" "4.5 0.25 Ab4" "4.75 0.25 C5" "5.0 1.0 F5"
               "6.0 0.5 D5" "6.5 0.25 B4" "6.75 0.25 D5" "7.0 1.0 G5")
    local m
    for m in "${mel[@]}"; do
        set -- $m
        brass "$1" "$(calc "$2+0.05")" "$3 $(octave "$3" -1)" 0
    done
    # Timpani roll into the downbeat.
    for t in 7.0 7.5 7.75 7.875; do timp "$t" G2 "$(calc "-8+($t-7)*7")" 0.8; done
    # Resolution: full C major, held and ringing.
    brass 8.0 2.6 "C3 G3 C4 E4 G4 C5 E5 G5 C6" 2
    padc 8.0 2.8 "C2 C3 G3 E4 C5" -4 0 0.05
    bass 8.0 2.4 C1 -4
    timp 8.0 C2 0 2.0
    crash 8.0 2.4 -6
    bell 8.05 2.2 C6 -4 -0.4
    bell 8.13 2.1 E6 -5 0.4
    bell 8.21 2.0 G6 -6 -0.2
    bell 8.29 2.0 C7 -8 0.2
    render sigl 11.2 "${HALL[@]}"
}

# -------------------------------------------------------------- new question

dom_easy() {   # light and bright: D major sparkle
    whoosh 0.0 0.4 2500 9000 -12
    local t=0 n
    for n in D5 F#5 A5 D6 F#6 A6; do bell "$t" 1.5 "$n" -2 "$(calc "-0.5+$t*2.5")"; t=$(calc "$t+0.07"); done
    soft 0.42 1.9 "D4 F#4 A4 D5" -2
    soft 0.42 1.9 "D3" -6
    bell 0.42 1.8 D7 -12 0.3
    render domfa 2.8 "${ROOM[@]}"
}

dom_medium() { # tense: A minor with an added ninth that will not settle
    timp 0.0 A1 -2
    local k
    for k in 0 1 2 3 4 5 6 7 8 9; do bass "$(calc "$k*0.15")" 0.13 A1 "$( ((k % 2)) && echo -9 || echo -5)"; done
    local t=0 n
    for n in A4 C5 E5 A5 B5 C6; do arp "$t" 0.35 "$n" -4 "$(calc "-0.5+$t*1.4")"; t=$(calc "$t+0.12"); done
    padc 0.1 2.7 "A2 E3 A3 C4 E4 B4" -4 0 1.0
    brass 0.72 1.2 "A3 E4 A4" -3
    bell 0.72 1.8 B6 -12 0.4
    render domme 3.2 "${ROOM[@]}"
}

dom_hard() {   # dark: low drone, heartbeat, a grinding semitone
    timp 0.0 D2 0 1.8
    brass 0.0 1.6 "D2 A2 D3 F3 A3" -3
    drone 0.0 3.3 "D1 A1 D2" -1
    local t
    for t in 0.35 1.15 1.95 2.75; do heart "$t" 0; done
    voice 0.6 2.6 -10 0 sine "D5 Eb5" tremolo 5.5 60 fade h 1.2 2.6 1.0
    render domdu 3.6 "${ROOM[@]}"
}

# ------------------------------------------------------------ correct answer

cor_easy() {
    local t=0 n
    for n in C5 E5 G5 C6; do bell "$t" 1.2 "$n" -1 "$(calc "-0.4+$t*3")"; arp "$t" 0.25 "$n" -12; t=$(calc "$t+0.08"); done
    soft 0.32 1.3 "C5 E5 G5 C6" -4
    bell 0.32 1.2 C7 -10
    render corfa 2.0 "${ROOM[@]}"
}

cor_medium() {
    local t=0 n
    for n in D4 F#4 A4 D5 F#5 A5; do arp "$t" 0.3 "$n" -4 "$(calc "-0.5+$t*2.5")"; t=$(calc "$t+0.07"); done
    timp 0.42 D2 -4 1.2
    brass 0.42 1.5 "D4 F#4 A4 D5" -1
    soft 0.42 1.6 "D3 A3" -8
    bell 0.42 1.6 D6 -6 -0.3
    bell 0.5 1.5 A6 -8 0.3
    render corme 2.4 "${ROOM[@]}"
}

cor_high() {   # fanfare in B flat
    local t n
    for t in 0 0.12 0.24; do timp "$t" F2 -9 0.5; done
    brass 0.0 0.14 "F4 F3" -1
    brass 0.12 0.14 "Bb4 Bb3" -1
    brass 0.24 0.14 "D5 D4" -1
    brass 0.36 2.0 "Bb2 F3 Bb3 D4 F4 Bb4 D5 F5" 1
    padc 0.36 2.1 "Bb1 Bb2 F3 D4" -6 0 0.05
    timp 0.36 Bb1 0 1.8
    crash 0.36 2.0 -4
    t=0.36
    for n in Bb5 D6 F6 Bb6; do bell "$t" 1.8 "$n" -6 "$(calc "-0.6+($t-0.36)*5")"; t=$(calc "$t+0.06"); done
    render cordi 2.9 "${HALL[@]}"
}

# -------------------------------------------------------------- wrong answer

wro_early() {  # A minor falling, then a sinking low tone
    brass 0.0 0.36 "E4" -2 -0.2
    brass 0.3 0.36 "C4" -2 0.2
    brass 0.6 1.1 "A3 E3" -3
    timp 0.6 A1 -2 1.4
    ev 0.6 -10 0 1 synth 1.6 sawtooth "$(hz A2)-$(hz A1)" gain -6 lowpass 500 lowpass 700 fade h 0.05 1.6 1.0
    render wrofa 2.5 "${ROOM[@]}"
}

wro_late() {   # heavier: D minor falls into the floor
    local t=0 n
    for n in D5 A4 F4 D4; do brass "$t" 0.24 "$n $(octave "$n" -1)" -3; t=$(calc "$t+0.18"); done
    brass 0.72 1.8 "D2 A2 D3 F3 A3" 0
    timp 0.72 D2 0 1.8
    ev 0.72 -6 0 1 synth 2.0 sawtooth "$(hz D2)-$(hz D1)" gain -6 lowpass 300 lowpass 450 fade h 0.05 2.0 1.2
    ev 0.72 -10 0 1 synth 1.8 brownnoise gain -6 lowpass 200 fade h 0.1 1.8 1.4
    render wrome 3.0 "${ROOM[@]}"
}

# -------------------------------------------------------------------- 50:50

# Two answers wiped away (two zaps), then a tone confirming it.
fifty() {
    local name=$1 lo=$2 hi=$3 zap=$4 tone=$5 under=$6
    whoosh 0.0 0.26 "$lo" "$hi" -2 -0.4
    whoosh 0.3 0.26 "$lo" "$hi" -2 0.4
    ev 0.02 -10 -0.4 1 synth 0.14 square "$(calc "$zap*2")-$zap" gain -6 lowpass 4000 fade l 0.002 0.14 0.14
    ev 0.32 -10 0.4 1 synth 0.14 square "$(calc "$zap*2")-$zap" gain -6 lowpass 4000 fade l 0.002 0.14 0.14
    bell 0.58 0.7 "$tone" -2
    soft 0.58 0.7 "$under" -8
    render "$name" 1.4 "${ROOM[@]}"
}

# ----------------------------------------------------------------- telephone

# Bell ring: two gongs struck alternately by the clapper, 20 strikes a second
# each; the pulse-shaped modulator gives every strike its own attack.
ring() {
    local s=$1 d=$2
    ev "$s" 4 0 2 synth "$d" sine 1180 sine 940 synth "$d" exp amod 20 0 0 exp amod 20 0 50 \
        vol 0.5 remix - highpass 300 fade h 0.01 "$d" 0.06
    ev "$s" -8 0 2 synth "$d" sine "$(calc "1180*2.4")" sine "$(calc "940*2.4")" \
        synth "$d" exp amod 20 0 0 exp amod 20 0 50 vol 0.5 remix - fade h 0.01 "$d" 0.06
}

tele() {
    ring 0.0 1.0
    ring 1.5 1.0
    click 2.9 -6
    click 3.05 -10
    render tele 3.5 reverb 15 60 30 50 0
}

# Time is up: the line drops, a short descending figure closes it.
fin() {
    local name=$1 notes=$2 wave=$3 chord=$4 low=$5 g=$6
    click 0.0 -8
    local t=0.05 n
    for n in $notes; do voice "$t" 0.2 -3 0 "$wave" "$n" lowpass 3500 fade l 0.003 0.2 0.2; t=$(calc "$t+0.12"); done
    brass 0.41 1.1 "$chord" -3
    timp 0.41 "$low" "$g" 1.1
    render "$name" 1.8 "${ROOM[@]}"
}

# ---------------------------------------------------------------- audience

pub() {
    local name=$1 low=$2 c1=$3 c2=$4
    murmur 0.0 1.8 0 "$low"
    bell 1.7 0.9 "$c1" -2 -0.2
    bell 1.82 0.8 "$c2" -3 0.2
    render "$name" 2.7 "${ROOM[@]}"
}

# -------------------------------------------------------------------- build

theme
dom_easy
dom_medium
dom_hard
cor_easy
cor_medium
cor_high
wro_early
wro_late
fifty pafa 1200 8000 1400 E6 "E5 B5"
fifty pame 800 6000 900 C6 "C5 G5"
fifty padu 400 3500 500 A4 "A2 E3"
tele
fin finfa "G5 E5 C5" triangle "C4 E4 G4 C5" C3 -8
fin finme "A4 F4 D4" square "D3 A3 D4 F4" D2 -5
fin findu "D4 A3 D3" sawtooth "D2 A2 D3 F3 A3" D2 -3
pub pubfa 1 E6 B6
pub pubme 0.8 C6 G6

ls -l "$OUT_DIR"/*.mp3
