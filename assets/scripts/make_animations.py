#!/usr/bin/env python3
"""Build the quiz game's three Lottie animations.

    python3 assets/scripts/make_animations.py

Writes compact JSON files into assets/animations/:
  pravena.json   title screen, loops until a game starts
  studio.json    studio backdrop during a game; the program jumps to
                 frame NEW_QUESTION_FRAME whenever a new question appears
  vittoria.json  celebration after the top prize

Only shape layers are used (no images, no text) because the program plays
the files with rlottie, which has weak text support and no effects; glows are
layered translucent gradients instead of blurs. Standard library only and
deterministic: the same script always produces byte-identical files.
"""

import json
import math
import os

W, H = 826, 430          # 2x the 413x215 area the program draws into
CX, CY = W / 2, H / 2
FPS = 25
LOTTIE_VERSION = "5.7.0"

TITLE_FRAMES = 225        # 9 s
STUDIO_FRAMES = 750       # 30 s
NEW_QUESTION_FRAME = 665  # fixed in the program: the "new question" burst starts here
VICTORY_FRAMES = 175      # 7 s

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "animations")

# ---------------------------------------------------------------- palette

def col(hexstr):
    h = hexstr.lstrip("#")
    return [int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)]


NIGHT = "#05061a"
NAVY = "#0c1248"
BLUE = "#1e2fa0"
ROYAL = "#3a4fe0"
VIOLET = "#5b24b0"
LILAC = "#9a6cff"
GOLD = "#ffc83a"
GOLD_LIGHT = "#ffe79a"
CREAM = "#fff6d8"
ORANGE = "#ff8a1e"
EMBER = "#d8520a"
BRONZE = "#8a3c06"
WHITE = "#ffffff"


class Rng:
    """Tiny LCG so the output never depends on the Python version."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def random(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & 0xFFFFFFFFFFFFFFFF
        return (self.state >> 11) / float(1 << 53)

    def uniform(self, a, b):
        return a + (b - a) * self.random()

    def choice(self, seq):
        return seq[int(self.random() * len(seq)) % len(seq)]


# ------------------------------------------------------------ JSON helpers

def num(x):
    if isinstance(x, bool):
        return x
    if isinstance(x, int):
        return x
    x = round(float(x), 2)
    if x == int(x):
        return int(x)
    return x


def norm(v):
    if isinstance(v, dict):
        return {k: norm(x) for k, x in v.items()}
    if isinstance(v, (list, tuple)):
        return [norm(x) for x in v]
    if isinstance(v, (int, float)):
        return num(v)
    return v


def prop(v):
    """Static property unless it already is an animated one."""
    if isinstance(v, dict) and "a" in v:
        return v
    return {"a": 0, "k": norm(v)}


# cubic-bezier timing (out-x, out-y, in-x, in-y), as in CSS cubic-bezier()
EASE = {
    "lin": (0.0, 0.0, 1.0, 1.0),
    "sine": (0.37, 0.0, 0.63, 1.0),
    "io": (0.45, 0.0, 0.55, 1.0),
    "out": (0.16, 1.0, 0.3, 1.0),
    "soft": (0.33, 1.0, 0.68, 1.0),
    "in": (0.32, 0.0, 0.67, 0.0),
}


def anim(keys):
    """keys: (time, value[, ease[, extra]]); the ease shapes the segment leaving the key."""
    out = []
    last = len(keys) - 1
    for n, key in enumerate(keys):
        t, v = key[0], key[1]
        ease = key[2] if len(key) > 2 else "io"
        kf = {"t": num(t), "s": norm(list(v) if isinstance(v, (list, tuple)) else [v])}
        if n < last:
            if ease == "hold":
                kf["h"] = 1
            else:
                ox, oy, ix, iy = EASE[ease] if isinstance(ease, str) else ease
                kf["o"] = {"x": [ox], "y": [oy]}
                kf["i"] = {"x": [ix], "y": [iy]}
            if len(key) > 3:
                kf.update(norm(key[3]))
        out.append(kf)
    return {"a": 1, "k": out}


def check_divides(period, total):
    ratio = total / period
    assert abs(ratio - round(ratio)) < 1e-6, (period, total)


def periodic(pattern, period, total, phase=0.0):
    """Repeat a keyframe pattern [(dt, value, ease)] every `period` frames.

    The period divides the loop length, so the first and last frame agree
    and the animation loops without a jump.
    """
    check_divides(period, total)
    keys = []
    for c in range(-2, int(round(total / period)) + 2):
        for key in pattern:
            keys.append((phase % period + c * period + key[0],) + tuple(key[1:]))
    keys.sort(key=lambda k: k[0])
    first = max(i for i, k in enumerate(keys) if k[0] <= 0)
    last = min(i for i, k in enumerate(keys) if k[0] >= total)
    return anim(keys[first:last + 1])


def wave(lo, hi, period, total, phase=0.0, ease="sine"):
    """Smooth back-and-forth between lo (at phase) and hi."""
    return periodic([(0, lo, ease), (period / 2, hi, ease)], period, total, phase)


def spin(total, degrees, start=0.0):
    return anim([(0, start, "lin"), (total, start + degrees)])


def s3(v):
    return [v, v, 100]


# ------------------------------------------------------------ shape helpers

def tr(p=(0, 0), a=(0, 0), s=(100, 100), r=0, o=100):
    return {"ty": "tr", "p": prop(p), "a": prop(a), "s": prop(s), "r": prop(r),
            "o": prop(o), "sk": prop(0), "sa": prop(0)}


def stacked(items):
    """Lists of groups are written bottom-up here; Lottie draws its first shape on top."""
    items = list(items)
    if items and all(it.get("ty") == "gr" for it in items):
        items.reverse()
    return items


def group(items, nm="g", **kw):
    return {"ty": "gr", "nm": nm, "it": stacked(items) + [tr(**kw)]}


def ellipse(size, p=(0, 0)):
    if isinstance(size, (int, float)):
        size = [size, size]
    return {"ty": "el", "d": 1, "p": prop(p), "s": prop(size)}


def rect(size, p=(0, 0), r=0):
    return {"ty": "rc", "d": 1, "p": prop(p), "s": prop(size), "r": prop(r)}


def path(v, i=None, o=None, closed=True):
    zero = [[0, 0] for _ in v]
    return {"ty": "sh", "d": 1, "ks": prop({"i": i or zero, "o": o or zero, "v": v, "c": closed})}


def rgba(c):
    return (col(c) if isinstance(c, str) else list(c)) + [1]


def fill(c, o=100):
    return {"ty": "fl", "c": prop(rgba(c)), "o": prop(o), "r": 1}


def stroke(c, w, o=100, cap=2, join=2, dash=None):
    s = {"ty": "st", "c": prop(rgba(c)), "o": prop(o), "w": prop(w), "lc": cap, "lj": join, "ml": 4}
    if dash:
        s["d"] = [{"n": "d", "nm": "dash", "v": prop(dash[0])},
                  {"n": "g", "nm": "gap", "v": prop(dash[1])},
                  {"n": "o", "nm": "offset", "v": prop(dash[2] if len(dash) > 2 else 0)}]
    return s


def _stops(stops):
    colours, alphas = [], []
    for pos, c, a in stops:
        colours += [pos] + col(c)
        alphas += [pos, a]
    return {"p": len(stops), "k": prop(colours + alphas)}


def gfill(stops, start, end, radial=False, o=100):
    """stops: (position 0..1, colour, alpha 0..1)."""
    return {"ty": "gf", "o": prop(o), "r": 1, "s": prop(start), "e": prop(end),
            "t": 2 if radial else 1, "g": _stops(stops), "h": prop(0), "a": prop(0)}


def gstroke(stops, start, end, w, o=100):
    return {"ty": "gs", "o": prop(o), "w": prop(w), "lc": 2, "lj": 2, "ml": 4,
            "s": prop(start), "e": prop(end), "t": 1, "g": _stops(stops), "h": prop(0), "a": prop(0)}


def glow(radius, c, alpha, p=(0, 0), mid=0.35, mid_alpha=None):
    """Soft round light: radial gradient to fully transparent."""
    mid_alpha = alpha * 0.45 if mid_alpha is None else mid_alpha
    return group([ellipse(radius * 2, p),
                  gfill([(0, c, alpha), (mid, c, mid_alpha), (1, c, 0)], p, (p[0] + radius, p[1]), radial=True)],
                 nm="glow")


def trim(s, e, o=0):
    return {"ty": "tm", "s": prop(s), "e": prop(e), "o": prop(o), "m": 1}


def layer(nm, shapes, total, p=(CX, CY), s=100, r=0, o=100, ip=0, op=None, a=(0, 0)):
    if isinstance(s, (int, float)):
        s = s3(s)
    elif isinstance(s, (list, tuple)):
        s = [s[0], s[1], 100]
    if isinstance(p, (list, tuple)):
        p = [p[0], p[1], 0]
    return {"ddd": 0, "ty": 4, "nm": nm, "sr": 1, "ao": 0, "bm": 0,
            "ks": {"o": prop(o), "r": prop(r), "p": prop(p), "a": prop([a[0], a[1], 0]), "s": prop(s)},
            "shapes": stacked(shapes), "ip": ip, "op": total if op is None else op, "st": 0}


def composition(nm, total, layers_bottom_up):
    layers = list(reversed(layers_bottom_up))  # Lottie lists the top layer first
    for n, l in enumerate(layers, 1):
        l["ind"] = n
    return {"v": LOTTIE_VERSION, "fr": FPS, "ip": 0, "op": total, "w": W, "h": H,
            "nm": nm, "ddd": 0, "assets": [], "layers": layers, "markers": []}


# ------------------------------------------------------------ geometry

def rot(pt, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return [pt[0] * c - pt[1] * s, pt[0] * s + pt[1] * c]


def polygon(points):
    return path([list(p) for p in points])


def beams(count, r0, r1, w0, w1, offset=0.0):
    """Trapezoid rays around the origin, one path each."""
    base = [(-w0 / 2, -r0), (w0 / 2, -r0), (w1 / 2, -r1), (-w1 / 2, -r1)]
    return [polygon([rot(p, offset + k * 360 / count) for p in base]) for k in range(count)]


def star_points(n, r_out, r_in, turn=0.0):
    pts = []
    for k in range(2 * n):
        r = r_out if k % 2 == 0 else r_in
        a = math.radians(turn - 90 + k * 180 / n)
        pts.append([r * math.cos(a), r * math.sin(a)])
    return pts


def sparkle_path(r, pinch=0.62):
    """Four-point twinkle with concave sides."""
    tips = [[0, -r], [r, 0], [0, r], [-r, 0]]
    handles = [[-x * pinch, -y * pinch] for x, y in tips]
    return path(tips, handles, handles)


def arc(cx, cy, r, a0, a1, segments):
    """Bezier vertices for an arc; angles in degrees, y pointing down."""
    step = math.radians(a1 - a0) / segments
    h = 4 / 3 * math.tan(step / 4) * r
    v, i, o = [], [], []
    for k in range(segments + 1):
        a = math.radians(a0) + k * step
        d = [-math.sin(a), math.cos(a)]
        v.append([cx + r * math.cos(a), cy + r * math.sin(a)])
        i.append([-d[0] * h, -d[1] * h])
        o.append([d[0] * h, d[1] * h])
    return v, i, o


def sparkle(r, c=WHITE, halo=GOLD_LIGHT):
    return [glow(r * 1.5, halo, 0.55), group([sparkle_path(r), fill(c)], nm="twinkle"),
            group([ellipse(r * 0.32), fill(WHITE)], nm="core")]


def twinkle_layer(nm, x, y, r, period, total, phase, peak=100, c=WHITE, halo=GOLD_LIGHT, up=None, down=None):
    """Sparkle that flashes briefly once per period and is invisible otherwise."""
    up = period * 0.18 if up is None else up
    down = period * 0.26 if down is None else down
    scale = periodic([(0, s3(0), "out"), (up, s3(peak), "in"), (up + down, s3(0), "hold")], period, total, phase)
    spin_ = periodic([(0, -30, "lin"), (up + down, 30, "hold")], period, total, phase)
    return layer(nm, sparkle(r, c, halo), total, p=(x, y), s=scale, r=spin_)


def background(total, centre, inner, mid, radius):
    return layer("background", [group([rect([W, H], (CX, CY)),
                                       gfill([(0, inner, 1), (0.45, mid, 1), (1, NIGHT, 1)],
                                             centre, (centre[0] + radius, centre[1]), radial=True)])],
                 total, p=(0, 0))


# ================================================================ title

def question_mark():
    """Question mark as a thick stroked hook plus a round dot, centred on (0,0)."""
    cy, r = -64, 78
    v, i, o = arc(0, cy, r, 160, 420, 4)
    i[0] = [0, 0]
    end_dir = [-math.sin(math.radians(420)), math.cos(math.radians(420))]
    o[-1] = [end_dir[0] * 30, end_dir[1] * 30]
    v += [[0, 52], [0, 64]]
    i += [[0, -26], [0, 0]]
    o += [[0, 0], [0, 0]]
    hook = path(v, i, o, closed=False)
    dot_c, dot_r = (0, 124), 24

    body = [(0, CREAM, 1), (0.4, GOLD, 1), (1, ORANGE, 1)]
    items = []
    # glow: widening translucent strokes stand in for a blur
    for extra, c, a in ((96, ORANGE, 4), (76, ORANGE, 5), (58, ORANGE, 7), (42, GOLD, 9), (28, GOLD, 12),
                         (14, GOLD_LIGHT, 18)):
        items.append(group([hook, stroke(c, 36 + extra, a)], nm="glow"))
        items.append(group([ellipse(dot_r * 2 + extra, dot_c), fill(c, a)], nm="glow"))
    items.append(group([hook, stroke(EMBER, 44)], nm="rim"))
    items.append(group([ellipse(dot_r * 2 + 8, dot_c), fill(EMBER)], nm="rim"))
    items.append(group([hook, gstroke(body, (0, -150), (0, 84), 36)], nm="body"))
    items.append(group([ellipse(dot_r * 2, dot_c), gfill(body, (0, dot_c[1] - 28), (0, dot_c[1] + 24))], nm="body"))
    # shine on the upper left of the hook and the dot
    items.append(group([hook, stroke(WHITE, 8, 75), trim(7, 40)], nm="shine", p=(-7, -6)))
    items.append(group([hook, stroke(WHITE, 4, 60), trim(55, 68)], nm="shine", p=(6, -4)))
    items.append(group([ellipse([14, 10], (-7, dot_c[1] - 9)), fill(WHITE, 70)], nm="shine"))
    return items


def make_title():
    T = TITLE_FRAMES
    rng = Rng(2024)
    layers = [background(T, (CX, CY), "#2b1170", "#10093a", 520)]

    # two counter-rotating fans of light; each turns by whole multiples of its
    # own symmetry angle per loop, so the loop point is invisible
    fan_back = beams(12, 0, 620, 1, 170, offset=15)
    layers.append(layer("beams-violet", [group(fan_back + [
        gfill([(0, LILAC, 0.42), (0.5, VIOLET, 0.18), (1, VIOLET, 0)], (0, 0), (560, 0), radial=True)])],
        T, r=spin(T, -60), o=wave(70, 100, 75, T)))
    fringe = beams(8, 0, 600, 2, 190)
    fan_front = beams(8, 0, 600, 1, 100)
    layers.append(layer("beams-gold", [
        group(fringe + [gfill([(0, GOLD_LIGHT, 0.20), (0.45, ORANGE, 0.07), (1, ORANGE, 0)], (0, 0), (540, 0),
                              radial=True)], nm="fringe"),
        group(fan_front + [gfill([(0, GOLD_LIGHT, 0.36), (0.45, ORANGE, 0.13), (1, ORANGE, 0)], (0, 0), (540, 0),
                                 radial=True)], nm="beams")],
        T, r=spin(T, 90), o=wave(100, 65, 75, T, phase=37.5)))

    # far twinkles behind the main mark
    for n in range(8):
        x, y = rng.uniform(40, W - 40), rng.uniform(30, H - 30)
        if abs(x - CX) < 150:
            x += 300 if x > CX else -300
        layers.append(twinkle_layer("far-star", x, y, rng.uniform(5, 9), rng.choice([45, 75]), T,
                                    rng.uniform(0, 75), peak=70, halo=LILAC))

    # soft light that stays in the centre while the mark is away
    layers.append(layer("centre-glow", [glow(230, LILAC, 0.45, mid=0.35, mid_alpha=0.14),
                                        glow(110, GOLD_LIGHT, 0.4)],
                        T, s=wave(s3(92), s3(104), 75, T), o=wave(65, 100, 75, T)))

    # the mark flies in from the distance, settles, pulses, then whirls away
    # into the distance, so every loop starts from an empty centre; it stays
    # opaque throughout because rlottie fades a layer shape by shape
    arrive, leave, gone = 34, 196, 220
    pulse_keys = [(0, s3(0), "out"), (16, s3(112), "io"), (26, s3(97), "io"), (arrive, s3(100), "sine")]
    t, big = arrive, True
    while t + 28 <= leave:
        t += 28
        pulse_keys.append((t, s3(106 if big else 100), "sine"))
        big = not big
    if pulse_keys[-1][0] < leave:
        pulse_keys.append((leave, s3(100), "sine"))
    pulse_keys += [(leave + 7, s3(109), "in"), (gone, s3(0), "hold"), (T, s3(0))]
    mark_scale = anim(pulse_keys)
    mark_rot = anim([(0, -28, "out"), (24, 0, "hold"), (leave + 7, 0, "in"), (gone, 200, "hold"), (T, 200)])
    mark_fade = anim([(0, 0, "soft"), (8, 100, "hold"), (gone - 3, 100, "lin"), (gone, 0, "hold"), (T, 0)])

    # halo behind the mark breathes with the pulse
    halo_keys = [(0, 0, "soft"), (18, 100, "io")]
    t, bright = 18, False
    while t + 28 <= leave:
        t += 28
        halo_keys.append((t, 100 if bright else 70, "sine"))
        bright = not bright
    halo_keys += [(leave + 7, 100, "in"), (gone, 0, "hold"), (T, 0)]
    layers.append(layer("halo", [glow(250, GOLD, 0.55, mid=0.3, mid_alpha=0.16),
                                 glow(120, CREAM, 0.35)],
                        T, p=(CX, CY), s=mark_scale, o=anim(halo_keys)))

    # dashed orbit ring that opens around the mark
    ring_scale = anim([(0, s3(40), "out"), (30, s3(100), "hold"), (leave + 7, s3(100), "in"), (gone, s3(0), "hold"),
                       (T, s3(0))])
    layers.append(layer("orbit", [
        group([ellipse(372), stroke(GOLD, 3, 70, dash=(3, 14))], nm="dots"),
        group([ellipse(340), stroke(LILAC, 2, 40)], nm="thin"),
        group([ellipse(404), stroke(GOLD_LIGHT, 1.5, 25)], nm="outer")],
        T, s=ring_scale, r=spin(T, 40), o=mark_fade))

    layers.append(layer("question-mark", question_mark(), T, p=(CX, CY + 4), s=mark_scale, r=mark_rot,
                        o=mark_fade))
    # a glint where it vanishes, fading as the next loop brings it back
    layers.append(twinkle_layer("vanish", CX, CY + 4, 34, T, T, gone - 4, peak=130, up=5, down=11))

    # near twinkles in front, kept away from the mark itself
    spots = [(120, 90), (700, 70), (95, 330), (730, 350), (250, 45), (585, 395), (270, 370), (560, 40),
             (175, 210), (660, 215)]
    for x, y in spots:
        layers.append(twinkle_layer("star", x + rng.uniform(-20, 20), y + rng.uniform(-15, 15),
                                    rng.uniform(10, 17), rng.choice([45, 75]), T, rng.uniform(0, 75)))
    return composition("pravena", T, layers)


# ================================================================ studio

def orbit_keys(cx, cy, rx, ry, period, total, start_deg, direction=1):
    """Position keys moving along an ellipse (screen y down), four bezier arcs per turn."""
    check_divides(period, total)
    k_arc = 4 / 3 * math.tan(math.pi / 8)
    keys = []
    first_q = math.floor((start_deg * direction) / 90) - 8
    q = first_q
    while True:
        deg = q * 90 * direction
        t = (q * 90 - start_deg * direction) / 360 * period
        a = math.radians(deg)
        pos = [cx + rx * math.cos(a), cy + ry * math.sin(a), 0]
        tan_out = [-rx * math.sin(a) * k_arc * direction, ry * math.cos(a) * k_arc * direction, 0]
        keys.append((t, pos, tan_out))
        if t >= total:
            break
        q += 1
    keys = [k for k in keys if k[0] >= -period / 4 - 1e-9]
    out = []
    for n, (t, pos, tan_out) in enumerate(keys):
        extra = {}
        if n + 1 < len(keys):
            nxt = keys[n + 1][2]
            extra = {"to": tan_out, "ti": [-nxt[0], -nxt[1], 0]}
        out.append((t, pos, "lin", extra))
    return anim(out)


def depth_keys(front, back, period, total, start_deg, direction=1):
    """Value that peaks when an orbiting light passes the front (90 degrees)."""
    phase = ((90 - start_deg) * direction) % 360 / 360 * period
    return wave(front, back, period, total, phase=phase)


def light_ring(nm, total, cx, cy, rx, ry, count, period, direction, size, colours, back_alpha):
    out = []
    for k in range(count):
        start = k * 360 / count
        c = colours[k % len(colours)]
        shapes = [glow(size * 3.2, c, 0.55, mid=0.25, mid_alpha=0.12),
                  group([ellipse(size * 1.3), fill(c)], nm="lamp"),
                  group([ellipse(size * 0.6), fill(WHITE)], nm="core")]
        out.append(layer(nm, shapes, total, p=orbit_keys(cx, cy, rx, ry, period, total, start, direction),
                         s=depth_keys(s3(115), s3(55), period, total, start, direction),
                         o=depth_keys(100, back_alpha, period, total, start, direction)))
    return out


def spotlight(nm, total, apex, aim, swing, period, phase, c, floor_y, core=True):
    """Cone from a lighting rig plus the pool it casts on the floor, swept together."""
    rot_keys = wave(aim - swing, aim + swing, period, total, phase)
    # fade out about where the beam reaches the floor
    length = (floor_y - apex[1]) / math.cos(math.radians(abs(aim) + swing / 2)) + 40
    cone = [group([polygon([(-5, 0), (5, 0), (95, length), (-95, length)]),
                   gfill([(0, c, 0.34), (0.55, c, 0.10), (1, c, 0)], (0, 0), (0, length))], nm="cone")]
    if core:
        cone.append(group([polygon([(-2, 0), (2, 0), (34, length), (-34, length)]),
                           gfill([(0, WHITE, 0.30), (0.5, c, 0.08), (1, c, 0)], (0, 0), (0, length))], nm="core"))
    cone.append(glow(26, WHITE, 0.7))
    beam = layer(nm, cone, total, p=apex, r=rot_keys)

    # where the beam axis meets the floor: x = apex - tan(angle) * drop
    drop = floor_y - apex[1]
    lo = apex[0] - math.tan(math.radians(aim - swing)) * drop
    hi = apex[0] - math.tan(math.radians(aim + swing)) * drop
    pool_pos = wave([lo, floor_y, 0], [hi, floor_y, 0], period, total, phase)
    pool = layer(nm + "-pool", [group([glow(150, c, 0.42, mid=0.4, mid_alpha=0.16)], nm="pool", s=(100, 26))],
                 total, p=pool_pos)
    return beam, pool


def make_studio():
    T = STUDIO_FRAMES
    Q = NEW_QUESTION_FRAME
    rng = Rng(665)
    floor = (CX, 328)
    layers = [background(T, (CX, 250), "#161c72", "#080b34", 540)]

    # slow haze drifting across the back of the set
    for n, (y, r, c, a, per) in enumerate(((150, 260, VIOLET, 0.22, 750), (220, 320, BLUE, 0.20, 375),
                                           (120, 200, ROYAL, 0.14, 250))):
        x0 = CX + (n - 1) * 220
        drift = wave([x0 - 90, y, 0], [x0 + 90, y, 0], per, T, phase=n * 90)
        layers.append(layer("haze", [glow(r, c, a, mid=0.5, mid_alpha=a * 0.5)], T, p=drift))

    # light pillars on the back wall, breathing out of step
    for n in range(8):
        x = 90 + n * (W - 180) / 7
        tall = 230 - abs(n - 3.5) * 22
        pillar = group([rect([22, tall * 2], (0, 0), 11),
                        gfill([(0, ROYAL, 0), (0.5, LILAC, 0.5), (1, ROYAL, 0)], (0, -tall), (0, tall))], nm="pillar")
        layers.append(layer("pillar", [glow(40, LILAC, 0.10), pillar], T, p=(x, 245 - tall * 0.55),
                            o=wave(15, 45, 150, T, phase=n * 18.75)))

    # overhead rig: ring of lamps turning slowly
    layers += light_ring("rig-lamp", T, CX, 62, 372, 30, 26, 750, -1, 6, [GOLD_LIGHT, WHITE], 25)

    # studio floor: elliptical stage with rings, spokes and a soft centre glow
    squash = (100, 21)
    spokes = [path([[0, 0], rot([0, -380], k * 15)], closed=False) for k in range(24)]
    floor_items = [
        group([ellipse(800), gfill([(0, "#3a3fb8", 0.95), (0.6, NAVY, 0.8), (1, NAVY, 0)], (0, 0), (400, 0),
                                   radial=True)], nm="stage"),
        group(spokes + [stroke(LILAC, 2, 10)], nm="spokes"),
        group([ellipse(260), stroke(GOLD, 3, 35)], nm="ring"),
        group([ellipse(470), stroke(LILAC, 3, 28)], nm="ring"),
        group([ellipse(690), stroke(GOLD, 5, 40)], nm="rim"),
        group([ellipse(706), stroke(GOLD_LIGHT, 2, 18)], nm="rim"),
    ]
    layers.append(layer("floor", [group(floor_items, s=squash)], T, p=floor))

    # sweeping spotlights from the rig; their pools lie on the floor, under the glow
    spots = [spotlight("spot-left", T, (70, -50), -30, 16, 375, 0, "#9fb4ff", floor[1]),
             spotlight("spot-right", T, (W - 70, -50), 30, 16, 250, 60, GOLD_LIGHT, floor[1]),
             spotlight("spot-centre", T, (CX, -90), 0, 22, 750, 200, LILAC, floor[1], core=False)]
    layers += [pool for _, pool in spots]
    layers.append(layer("floor-glow", [group([glow(260, ORANGE, 0.55, mid=0.3, mid_alpha=0.2),
                                              glow(130, GOLD_LIGHT, 0.5)], s=squash)],
                        T, p=floor, s=wave(s3(94), s3(106), 150, T), o=wave(55, 100, 150, T)))

    # column of light rising from the centre of the stage
    layers.append(layer("column", [group([glow(200, LILAC, 0.30, mid=0.4, mid_alpha=0.12)], s=(32, 100)),
                                   group([glow(160, CREAM, 0.18)], s=(12, 100))],
                        T, p=(CX, floor[1] - 130), o=wave(60, 100, 150, T, phase=20)))

    layers += [beam for beam, _ in spots]

    # ring of lamps around the stage edge
    layers += light_ring("floor-lamp", T, floor[0], floor[1], 352, 74, 24, 750, 1, 7, [GOLD, ORANGE, GOLD_LIGHT], 35)

    # a few faint twinkles high on the set
    for n in range(7):
        x, y = rng.uniform(60, W - 60), rng.uniform(25, 200)
        layers.append(twinkle_layer("twinkle", x, y, rng.uniform(5, 8), rng.choice([150, 250]), T,
                                    rng.uniform(0, 250), peak=60, halo=LILAC))

    layers += question_burst(T, Q)
    return composition("studio", T, layers)


def question_burst(total, start):
    """Flash, rays and rings for a new question: bright at `start`, gone 40 frames later."""
    end = start + 42
    centre = (CX, 236)
    rng = Rng(start)

    def keys(*pairs):
        return anim([(start + dt, v, e) for dt, v, e in pairs])

    def ring(size0, size1, w0, w1, delay, settle, c):
        """Ring whose size grows while its line thins (scaling the layer would fatten it)."""
        return [ellipse(keys((0, [size0, size0], "hold"), (delay, [size0, size0], "out"),
                             (settle, [size1, size1], "lin"), (42, [size1 * 1.02, size1 * 1.02], "lin"))),
                stroke(c, keys((0, w0, "hold"), (delay, w0, "out"), (settle, w1, "lin"), (42, w1, "lin")))]

    fade = lambda delay, settle: keys((0, 0 if delay else 100, "hold"), (delay, 100, "in"),
                                      (settle, 0, "lin"), (42, 0, "lin"))
    out = []
    # a quick warm flash over the whole set hides the cut when the program jumps here
    out.append(layer("burst-flash", [group([rect([W, H], (CX, CY)), fill(GOLD_LIGHT)])], total, p=(0, 0),
                     o=keys((0, 24, "soft"), (9, 0, "lin"), (42, 0, "lin")), ip=start, op=end))

    # shock ring running out across the stage floor
    out.append(layer("burst-floor", [group([group(ring(120, 900, 26, 4, 0, 36, GOLD_LIGHT)),
                                            group(ring(100, 860, 8, 2, 3, 36, WHITE))], s=(100, 21))],
                     total, p=(CX, 328), o=fade(0, 36), ip=start, op=end))

    # rays: thin wedges of random length
    rays = []
    for k in range(24):
        length = rng.uniform(300, 440) if k % 2 == 0 else rng.uniform(170, 280)
        width = rng.uniform(7, 12) if k % 2 == 0 else rng.uniform(4, 8)
        base = [(-1, -6), (1, -6), (width / 2, -length), (-width / 2, -length)]
        turn = k * 15 + rng.uniform(-3, 3)
        rays.append(polygon([rot(p, turn) for p in base]))
    out.append(layer("burst-rays", [group(rays + [gfill([(0, WHITE, 1), (0.4, GOLD_LIGHT, 0.75),
                                                         (1, GOLD, 0)], (0, 0), (440, 0), radial=True)])],
                     total, p=centre,
                     s=keys((0, s3(55), "out"), (28, s3(128), "lin"), (42, s3(134), "lin")),
                     r=keys((0, -4, "out"), (42, 8, "lin")),
                     o=keys((0, 100, "hold"), (6, 100, "sine"), (32, 0, "lin"), (42, 0, "lin")), ip=start, op=end))

    # rings expanding in the picture plane
    out.append(layer("burst-ring", [group(ring(60, 980, 18, 2, 0, 34, GOLD))], total, p=centre,
                     o=fade(0, 34), ip=start, op=end))
    out.append(layer("burst-ring", [group(ring(40, 760, 7, 1.5, 5, 36, CREAM))], total, p=centre,
                     o=fade(5, 36), ip=start, op=end))

    # sparks flying out
    sparks = []
    for k in range(18):
        a = k * 20 + rng.uniform(-6, 6)
        r = rng.uniform(250, 380)
        sparks.append(path([rot([0, -40], a), rot([0, -r], a)], closed=False))
    out.append(layer("burst-sparks", [group(sparks + [stroke(CREAM, 3.5),
                                                      trim(keys((0, 0, "soft"), (30, 97, "lin"), (42, 97, "lin")),
                                                           keys((0, 12, "out"), (24, 100, "lin"), (42, 100, "lin")))])],
                     total, p=centre, o=keys((0, 100, "hold"), (16, 100, "in"), (32, 0, "lin"), (42, 0, "lin")),
                     ip=start, op=end))

    # hot core
    out.append(layer("burst-core", [glow(170, GOLD_LIGHT, 0.95, mid=0.28, mid_alpha=0.4), glow(70, WHITE, 1)],
                     total, p=centre, s=keys((0, s3(100), "out"), (14, s3(150), "io"), (42, s3(105), "lin")),
                     o=keys((0, 100, "hold"), (5, 100, "io"), (38, 0, "lin"), (42, 0, "lin")), ip=start, op=end))
    return out


# ================================================================ victory

def trophy():
    """Golden cup on a plinth, centred roughly on (0,0)."""
    metal = [(0, CREAM, 1), (0.3, GOLD_LIGHT, 1), (0.55, GOLD, 1), (0.8, ORANGE, 1), (1, EMBER, 1)]
    cup = path([[-76, -110], [76, -110], [15, 4], [-15, 4]],
               [[0, 78], [0, 0], [34, -20], [0, 0]],
               [[0, 0], [0, 78], [0, 0], [-34, -20]])
    handle_r = path([[70, -92], [108, -64], [46, -22]], [[0, 0], [0, -30], [22, -2]], [[30, -10], [0, 28], [0, 0]],
                    closed=False)
    handle_l = path([[-70, -92], [-108, -64], [-46, -22]], [[0, 0], [0, -30], [-22, -2]],
                    [[-30, -10], [0, 28], [0, 0]], closed=False)
    stem = polygon([(-10, 0), (10, 0), (7, 62), (-7, 62)])
    foot = polygon([(-30, 58), (30, 58), (56, 90), (-56, 90)])
    items = [
        glow(210, GOLD, 0.45, mid=0.3, mid_alpha=0.14),
        group([handle_r, handle_l, stroke(BRONZE, 19)], nm="handles-rim"),
        group([handle_r, handle_l, gstroke(metal, (0, -100), (0, -20), 12)], nm="handles"),
        group([stem, foot, fill(BRONZE)], nm="stem-rim", s=(106, 104)),
        group([stem, foot, gfill(metal, (-56, 0), (56, 0))], nm="stem"),
        group([ellipse([40, 14], (0, 20)), gfill(metal, (-20, 0), (20, 0))], nm="knot"),
        group([rect([140, 26], (0, 103), 5), gfill([(0, "#6a2a04", 1), (0.5, "#a8500c", 1), (1, "#4a1c02", 1)],
                                                   (-70, 0), (70, 0))], nm="plinth"),
        group([rect([64, 10], (0, 103), 2), fill(GOLD_LIGHT, 85)], nm="plate"),
        group([cup, stroke(BRONZE, 6), gfill(metal, (-76, 0), (76, 0))], nm="cup"),
        group([ellipse([156, 26], (0, -110)), gfill(metal, (-78, 0), (78, 0))], nm="rim"),
        group([ellipse([136, 15], (0, -108)), gfill([(0, EMBER, 1), (1, BRONZE, 1)], (0, -115), (0, -100))],
              nm="opening"),
        group([path([[-58, -96], [-22, -14]], [[0, 0], [-22, -26]], [[-2, 40], [0, 0]], closed=False),
               stroke(WHITE, 7, 55)], nm="shine"),
        group([polygon(star_points(5, 27, 11)), fill(CREAM), stroke(EMBER, 2)], nm="emblem", p=(0, -56)),
    ]
    return items


def falling(x, period, total, phase, margin=50):
    """Drop from above the frame to below it, then start again from the top."""
    fall = [(0, [x, -margin, 0], "lin"), (period * 0.999, [x, H + margin, 0], "hold")]
    return periodic(fall, period, total, phase)


def coin(r):
    return [
        group([ellipse(r * 2), fill(BRONZE)], nm="edge", p=(1.5, 1.5)),
        group([ellipse(r * 2), gfill([(0, CREAM, 1), (0.45, GOLD, 1), (1, ORANGE, 1)], (-r, -r), (r, r))], nm="face"),
        group([ellipse(r * 1.45), stroke(EMBER, max(1.5, r * 0.12), 70)], nm="ring"),
        group([polygon(star_points(5, r * 0.5, r * 0.22)), fill(GOLD_LIGHT)], nm="star"),
        group([ellipse([r * 0.6, r * 0.35], (-r * 0.38, -r * 0.5)), fill(WHITE, 60)], nm="shine"),
    ]


def firework(total, x, y, start, radius, c, rng, spokes=16):
    """Rocket rising to (x, y), then streaks bursting out and drifting down."""
    out = []
    rise = 20
    climb = H + 20 - y
    out.append(layer("rocket", [group([path([[0, climb], [0, 0]], closed=False), stroke(GOLD_LIGHT, 3),
                                       trim(anim([(start - rise, 0, "soft"), (start, 88)]),
                                            anim([(start - rise, 10, "soft"), (start, 100)]))])],
                     total, p=(x, y), o=anim([(start - rise, 90, "lin"), (start - 4, 90, "lin"), (start, 0)]),
                     ip=start - rise, op=start + 1))
    length = 46
    assert start + length <= total
    lines, tips = [], []
    for k in range(spokes):
        a = k * 360 / spokes + rng.uniform(-5, 5)
        r = radius * rng.uniform(0.8, 1.0)
        lines.append(path([[0, 0], rot([0, -r], a)], closed=False))
        tips.append(ellipse(7, rot([0, -r], a)))

    def k(*pairs):
        return anim([(start + dt, v, e) for dt, v, e in pairs])

    burst = [
        glow(radius * 0.9, c, 0.6, mid=0.3, mid_alpha=0.15),
        group(lines + [stroke(c, 4), trim(k((0, 0, "out"), (length, 100, "lin")),
                                           k((0, 0, "out"), (22, 100, "lin")))], nm="streaks"),
        group(tips + [fill(WHITE)], nm="sparks", o=k((0, 0, "hold"), (16, 100, "lin"), (30, 100, "in"),
                                                     (length, 0, "lin"))),
    ]
    out.append(layer("firework", burst, total, p=k((0, [x, y, 0], "in"), (length, [x, y + 26, 0], "lin")),
                     o=k((0, 100, "hold"), (26, 100, "in"), (length, 0, "lin")),
                     s=k((0, s3(20), "out"), (22, s3(100), "lin"), (length, s3(104), "lin")),
                     ip=start, op=start + length))
    return out


def make_victory():
    T = VICTORY_FRAMES
    rng = Rng(77)
    layers = [background(T, (CX, 230), "#3a1488", "#120a40", 540)]
    layers.append(layer("rays", [group(beams(12, 40, 620, 8, 150) + [
        gfill([(0, GOLD_LIGHT, 0.42), (0.4, GOLD, 0.15), (1, ORANGE, 0)], (0, 0), (560, 0), radial=True)])],
        T, p=(CX, 180), r=spin(T, 30), o=wave(75, 100, T / 3, T)))

    # fireworks scattered around the trophy, all finishing inside the loop
    shots = [(20, 170, 110, GOLD), (46, 650, 95, LILAC), (72, 560, 150, ORANGE), (96, 130, 220, "#ff5fa8"),
             (118, 700, 230, GOLD_LIGHT), (126, 300, 70, "#7fd6ff")]
    for start, x, y, c in shots:
        layers += firework(T, x, y, start, rng.uniform(85, 120), c, rng)

    palette = [GOLD, GOLD_LIGHT, ORANGE, WHITE, LILAC, "#ff5fa8", "#7fd6ff"]

    def confetti(n, scale, period_choices):
        out = []
        for _ in range(n):
            x = rng.uniform(20, W - 20)
            period = rng.choice(period_choices)
            wide = rng.random() < 0.5
            size = [14 * scale, 7 * scale] if wide else [9 * scale, 9 * scale]
            piece = group([rect(size), fill(rng.choice(palette))], nm="flip",
                          s=wave([100, 100], [100, 12], rng.choice([25, 35]), T, rng.uniform(0, 35)))
            sway = rng.uniform(10, 28)
            turn = rng.choice([-2, -1, 1, 2]) * 360
            holder = group([piece], nm="sway",
                           p=wave([-sway, 0], [sway, 0], rng.choice([T / 4, T / 5, T / 3]), T, rng.uniform(0, 40)),
                           r=spin(T, turn, rng.uniform(0, 360)))
            out.append(layer("confetti", [holder], T, p=falling(x, period, T, rng.uniform(0, period))))
        return out

    def coins(n, scale, period_choices):
        out = []
        for _ in range(n):
            x = rng.uniform(40, W - 40)
            period = rng.choice(period_choices)
            r = rng.uniform(11, 15) * scale
            flip = group(coin(r), nm="flip", s=wave([100, 100], [8, 100], rng.choice([25, 35]), T,
                                                    rng.uniform(0, 35)))
            holder = group([flip], nm="tilt", r=wave(-20, 20, T / 2, T, rng.uniform(0, 80)))
            out.append(layer("coin", [holder], T, p=falling(x, period, T, rng.uniform(0, period))))
        return out

    # depth: small slow pieces behind the trophy, larger ones in front
    layers += confetti(18, 0.8, [T, T / 2])
    layers += coins(4, 0.8, [T / 2])

    pulse = wave(s3(100), s3(105), T / 3, T)
    layers.append(layer("trophy-halo", [glow(240, GOLD, 0.5, mid=0.3, mid_alpha=0.15), glow(110, CREAM, 0.3)],
                        T, p=(CX, 200), s=wave(s3(92), s3(112), T / 3, T), o=wave(70, 100, T / 3, T)))
    layers.append(layer("trophy", trophy(), T, p=(CX, 226), s=pulse))
    for x, y, per, ph in ((CX - 52, 120, T / 2, 0), (CX + 40, 180, T / 2, 40), (CX + 66, 122, T / 3, 20)):
        layers.append(twinkle_layer("glint", x, y, 13, per, T, ph))

    layers += coins(6, 1.2, [T / 2, T / 3])
    layers += confetti(16, 1.25, [T / 2, T / 3])
    return composition("vittoria", T, layers)


# ================================================================ output

def write(name, data):
    os.makedirs(OUT_DIR, exist_ok=True)
    target = os.path.join(OUT_DIR, name)
    text = json.dumps(data, separators=(",", ":"), ensure_ascii=True)
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.write(text)
    frames = data["op"] - data["ip"]
    print("%-14s %4d frames  %5.1f s  %4d layers  %7d bytes"
          % (name, frames, frames / data["fr"], len(data["layers"]), len(text)))


def main():
    write("pravena.json", make_title())
    write("studio.json", make_studio())
    write("vittoria.json", make_victory())


if __name__ == "__main__":
    main()
