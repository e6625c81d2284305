#!/usr/bin/env python3
"""Generates the board artwork as plain SVG that QSvgRenderer draws faithfully.

Only shapes, paths, gradients, opacity and text are used: no filters, masks,
clip paths, stylesheets or references between files.
"""
import math
import os
import sys

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "pictures")
FONT = 'font-family="DejaVu Sans" font-weight="bold"'


def f(v):
    """Short number formatting keeps the files readable."""
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


# Fans of rays are written one path per ray: Qt's rasteriser fills one path of many far-apart
# triangles about ten times slower than the same triangles one by one, and the studio's fan was
# most of the time the game took to draw its board on a first start.


def svg(w, h, body, title):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" baseProfile="tiny" '
            'width="%d" height="%d" viewBox="0 0 %d %d">\n<title>%s</title>\n%s\n</svg>\n'
            % (w, h, w, h, title, body))


def write(name, w, h, body, title):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as fh:
        fh.write(svg(w, h, body, title))


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1, user=False):
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                % (f(o), c, "" if a == 1 else ' stop-opacity="%s"' % f(a))
                for o, c, a in stops)
    return ('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>'
            % (id_, f(x1), f(y1), f(x2), f(y2), u, s))


def rad(id_, stops, cx, cy, r, fx=None, fy=None, user=True):
    u = ' gradientUnits="userSpaceOnUse"' if user else ""
    fxy = "" if fx is None else ' fx="%s" fy="%s"' % (f(fx), f(fy))
    s = "".join('<stop offset="%s" stop-color="%s"%s/>'
                % (f(o), c, "" if a == 1 else ' stop-opacity="%s"' % f(a))
                for o, c, a in stops)
    return ('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s%s>%s</radialGradient>'
            % (id_, f(cx), f(cy), f(r), fxy, u, s))


# Gold that reads as polished metal: bright lip, darker waist, warm base.
GOLD = [(0, "#fff6c8", 1), (0.22, "#ffd96a", 1), (0.5, "#c98b17", 1),
        (0.72, "#f3c24a", 1), (1, "#8d5a08", 1)]
GOLD_H = [(0, "#8d5a08", 1), (0.2, "#f3c24a", 1), (0.5, "#fff2b0", 1),
          (0.8, "#f3c24a", 1), (1, "#8d5a08", 1)]
# Banner interior: deep navy with a touch of violet at the bottom.
NAVY = [(0, "#16277a", 1), (0.45, "#0a1559", 1), (1, "#050a33", 1)]


def inset(poly, d):
    """Offsets a convex clockwise (screen coordinates) polygon inwards by d."""
    n = len(poly)
    lines = []
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        dx, dy = x2 - x1, y2 - y1
        L = math.hypot(dx, dy)
        nx, ny = -dy / L, dx / L  # inward normal for clockwise order on screen
        lines.append(((x1 + nx * d, y1 + ny * d), (dx, dy)))
    out = []
    for i in range(n):
        (p, r), (q, s) = lines[i - 1], lines[i]
        den = r[0] * s[1] - r[1] * s[0]
        t = ((q[0] - p[0]) * s[1] - (q[1] - p[1]) * s[0]) / den
        out.append((p[0] + r[0] * t, p[1] + r[1] * t))
    return out


def hexagon(x1, x2, yc, h, tip):
    hh = h / 2.0
    return [(x1, yc), (x1 + tip, yc - hh), (x2 - tip, yc - hh),
            (x2, yc), (x2 - tip, yc + hh), (x1 + tip, yc + hh)]


def inside(poly, x, y):
    """True when (x, y) lies inside a convex clockwise polygon."""
    n = len(poly)
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        if (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1) < 0:
            return False
    return True


def banner(pid, x1, x2, yc, h, tip, border=2.2):
    """A bevelled answer banner: shadow, gold rim, navy face, sheen, inner line."""
    outer = hexagon(x1, x2, yc, h, tip)
    face = inset(outer, border)
    hh = h / 2.0
    defs = [
        lin(pid + "g", GOLD, 0, yc - hh, 0, yc + hh, user=True),
        lin(pid + "f", NAVY, 0, yc - hh, 0, yc + hh, user=True),
        lin(pid + "s", [(0, "#ffffff", 0.22), (1, "#ffffff", 0.0)], 0, yc - hh, 0, yc, user=True),
    ]
    shadow = [(x + 0, y + 2.5) for x, y in inset(outer, -1.2)]
    sheen = inset(outer, border + 1.2)
    # Sheen covers only the upper half of the face.
    sheen_top = [p for p in sheen if p[1] < yc - 0.1]
    a, b = sheen[0], sheen[3]
    sheen_poly = [(a[0] + (tip * 0.35), yc - 0.5)] + sheen_top + [(b[0] - (tip * 0.35), yc - 0.5)]
    body = [
        '<polygon points="%s" fill="#000000" fill-opacity="0.45"/>' % pts(shadow),
        '<polygon points="%s" fill="url(#%sg)"/>' % (pts(outer), pid),
        '<polygon points="%s" fill="url(#%sf)"/>' % (pts(face), pid),
        '<polygon points="%s" fill="url(#%ss)"/>' % (pts(sheen_poly), pid),
        '<polygon points="%s" fill="none" stroke="#7fa6ff" stroke-opacity="0.35" stroke-width="0.8"/>'
        % pts(inset(outer, border + 0.9)),
    ]
    return defs, body, face


# ---------------------------------------------------------------- question mark

def qmark_d():
    """Centre line of a question-mark hook, about 150 units tall, stroked round."""
    cx, cy, r = 0.0, -40.0, 36.0
    a0, a1 = math.radians(198), math.radians(28)
    sx, sy = cx + r * math.cos(a0), cy + r * math.sin(a0)
    ex, ey = cx + r * math.cos(a1), cy + r * math.sin(a1)
    tx, ty = -math.sin(a1), math.cos(a1)
    c1 = (ex + 16 * tx, ey + 16 * ty)
    return ("M%s,%s A%s,%s 0 1,1 %s,%s C%s,%s 0,-8 0,10 L0,22"
            % (f(sx), f(sy), f(r), f(r), f(ex), f(ey), f(c1[0]), f(c1[1])))


QDOT = (0.0, 54.0, 12.5)  # centre and radius of the dot
QW = 23.0                # stroke width of the hook


def qmark(pid, x, y, s, glow="#ffb01f", glow_layers=tuple((3.3 - i * 0.27, 0.06) for i in range(8)),
          fill_stops=None, outline="#5a2a00", shade=True):
    """A glowing question mark centred at (x, y) scaled by s (1 = about 150 px tall).

    The glow is a stack of wider, faint strokes because Qt SVG has no blur.
    """
    d = qmark_d()
    dx, dy, dr = QDOT
    fill_stops = fill_stops or [(0, "#ffffff", 1), (0.35, "#fff0a0", 1), (0.7, "#ffc531", 1),
                                (1, "#ff8a00", 1)]
    defs = [lin(pid + "q", fill_stops, 0, -90, 0, 70, user=True)]
    parts = ['<g transform="translate(%s,%s) scale(%s)">' % (f(x), f(y), f(s))]
    for k, a in glow_layers:
        parts.append('<path d="%s" fill="none" stroke="%s" stroke-opacity="%s" stroke-width="%s" '
                     'stroke-linecap="round" stroke-linejoin="round"/>' % (d, glow, f(a), f(QW * k)))
        parts.append('<circle cx="%s" cy="%s" r="%s" fill="%s" fill-opacity="%s"/>'
                     % (f(dx), f(dy), f(dr + QW * (k - 1) / 2), glow, f(a)))
    if shade:
        parts.append('<path d="%s" fill="none" stroke="#000000" stroke-opacity="0.35" '
                     'stroke-width="%s" stroke-linecap="round" transform="translate(3,5)"/>' % (d, f(QW)))
        parts.append('<circle cx="%s" cy="%s" r="%s" fill="#000000" fill-opacity="0.35"/>'
                     % (f(dx + 3), f(dy + 5), f(dr)))
    parts.append('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" '
                 'stroke-linejoin="round"/>' % (d, outline, f(QW + 5)))
    parts.append('<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (f(dx), f(dy), f(dr + 2.5), outline))
    parts.append('<path d="%s" fill="none" stroke="url(#%sq)" stroke-width="%s" stroke-linecap="round" '
                 'stroke-linejoin="round"/>' % (d, pid, f(QW)))
    parts.append('<circle cx="%s" cy="%s" r="%s" fill="url(#%sq)"/>' % (f(dx), f(dy), f(dr), pid))
    # A thin specular line along the upper-left of the hook.
    parts.append('<path d="M-27,-58 A36,36 0 0,1 10,-75" fill="none" stroke="#ffffff" '
                 'stroke-opacity="0.85" stroke-width="4.5" stroke-linecap="round"/>')
    parts.append('<circle cx="%s" cy="%s" r="3.2" fill="#ffffff" fill-opacity="0.85"/>'
                 % (f(dx - 4.5), f(dy - 4.5)))
    parts.append("</g>")
    return defs, parts


# ---------------------------------------------------------------- badges

COLOUR = dict(
    rim=GOLD,
    face=[(0, "#5b8dff", 1), (0.45, "#2242b8", 1), (0.85, "#0f1a6b", 1), (1, "#0a0f45", 1)],
    icon=[(0, "#ffffff", 1), (0.45, "#fff1a8", 1), (1, "#ffbf2e", 1)],
    ink="#0a1450", sheen=0.32, rimline="#fff3c0",
)
GREY = dict(
    rim=[(0, "#d0d0d0", 1), (0.5, "#7a7a7a", 1), (1, "#4a4a4a", 1)],
    face=[(0, "#7a7a84", 1), (0.6, "#45454e", 1), (1, "#2a2a30", 1)],
    icon=[(0, "#c8c8c8", 1), (1, "#8e8e8e", 1)],
    ink="#303036", sheen=0.15, rimline="#e0e0e0",
)


def badge(pid, w, h, pal, icon):
    """An oval badge w x h with a gold rim, glossy face and a bright icon."""
    cx, cy = w / 2.0, h / 2.0
    rx, ry = w / 2.0 - 1.0, h / 2.0 - 1.0
    defs = [
        lin(pid + "r", pal["rim"], 0, cy - ry, 0, cy + ry, user=True),
        rad(pid + "f", pal["face"], cx, cy - ry * 0.35, rx * 1.05, cx, cy - ry * 0.6),
        lin(pid + "i", pal["icon"], 0, cy - ry * 0.7, 0, cy + ry * 0.7, user=True),
        lin(pid + "s", [(0, "#ffffff", pal["sheen"]), (1, "#ffffff", 0)], 0, cy - ry, 0, cy, user=True),
    ]
    body = [
        '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#000000" fill-opacity="0.35"/>'
        % (f(cx), f(cy + 0.8), f(rx + 0.6), f(ry + 0.2)),
        '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%sr)"/>' % (f(cx), f(cy), f(rx), f(ry), pid),
        '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%sf)"/>'
        % (f(cx), f(cy), f(rx - 2.2), f(ry - 2.2), pid),
        '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="none" stroke="%s" stroke-opacity="0.5" '
        'stroke-width="0.6"/>' % (f(cx), f(cy), f(rx - 0.4), f(ry - 0.4), pal["rimline"]),
    ]
    body += icon(pid, cx, cy, pal)
    # Gloss over the upper half of the face, drawn above the icon like glass.
    body.append('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%ss)"/>'
                % (f(cx), f(cy - ry * 0.42), f(rx - 5), f(ry * 0.5), pid))
    return defs, body


def icon_5050(pid, cx, cy, pal):
    t = ('<text x="%s" y="%s" %s font-size="12.5" text-anchor="middle" fill="%s">50:50</text>')
    return [(t % (f(cx + 0.6), f(cy + 5.4), FONT, "#000000")).replace('fill="#000000"', 'fill="#000000" fill-opacity="0.55"'),
            t % (f(cx), f(cy + 4.6), FONT, "url(#%si)" % pid)]


def icon_phone(pid, cx, cy, pal):
    ink = pal["ink"]
    g = '<g transform="translate(%s,%s)">' % (f(cx), f(cy + 0.5))
    # Desk telephone: trapezoid body with a rotary dial, handset resting on top.
    base = "M-10.5,9 L10.5,9 Q12,9 11.4,7.4 L8,-1.5 Q7.5,-3 6,-3 L-6,-3 Q-7.5,-3 -8,-1.5 L-11.4,7.4 Q-12,9 -10.5,9 Z"
    hand = ("M-13.2,-3.2 Q-14.4,-7.2 -11.8,-9 Q-6,-12.2 0,-12.2 Q6,-12.2 11.8,-9 Q14.4,-7.2 13.2,-3.2 "
            "L9.2,-3.2 Q8.6,-5.6 7.2,-6.6 Q3.6,-8 0,-8 Q-3.6,-8 -7.2,-6.6 Q-8.6,-5.6 -9.2,-3.2 Z")
    return [
        g,
        '<path d="%s" fill="#000000" fill-opacity="0.4" transform="translate(0.6,0.8)"/>' % base,
        '<path d="%s" fill="url(#%si)"/>' % (base, pid),
        '<circle cx="0" cy="3.4" r="3.9" fill="%s"/>' % ink,
        '<circle cx="0" cy="3.4" r="1.6" fill="url(#%si)"/>' % pid,
        '<path d="%s" fill="#000000" fill-opacity="0.4" transform="translate(0.6,0.8)"/>' % hand,
        '<path d="%s" fill="url(#%si)" stroke="%s" stroke-width="0.7"/>' % (hand, pid, ink),
        "</g>",
    ]


def person(x, y, s, fill, ink):
    d = ("M%s,%s Q%s,%s %s,%s L%s,%s Q%s,%s %s,%s Z"
         % (f(x - 6.2 * s), f(y + 8 * s), f(x - 6.2 * s), f(y + 1.2 * s), f(x), f(y + 1.2 * s),
            f(x), f(y + 1.2 * s), f(x + 6.2 * s), f(y + 1.2 * s), f(x + 6.2 * s), f(y + 8 * s)))
    return [
        '<path d="%s" fill="%s" stroke="%s" stroke-width="0.9"/>' % (d, fill, ink),
        '<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="0.9"/>'
        % (f(x), f(y - 3.0 * s), f(3.3 * s), fill, ink),
    ]


def icon_people(pid, cx, cy, pal):
    fill = "url(#%si)" % pid
    ink = pal["ink"]
    out = []
    # Two seated behind, one in front: reads as "the audience" at 32 px.
    out += person(cx - 8.5, cy - 1.2, 0.92, fill, ink)
    out += person(cx + 8.5, cy - 1.2, 0.92, fill, ink)
    out += person(cx, cy + 0.6, 1.08, fill, ink)
    return out


def icon_door(pid, cx, cy, pal):
    ink = pal["ink"]
    g = '<g transform="translate(%s,%s) scale(0.82)">' % (f(cx - 1.5), f(cy))
    return [
        g,
        # Warm light pouring out of the doorway.
        '<rect x="-9" y="-9.5" width="12" height="19" fill="#ffe27a"/>',
        '<rect x="-9" y="-9.5" width="12" height="19" fill="none" stroke="url(#%si)" stroke-width="1.8"/>' % pid,
        # The door leaf swung open towards the viewer on its left hinge.
        '<polygon points="-9,-9.5 -3,-11.5 -3,11.5 -9,9.5" fill="#c97d10" stroke="%s" stroke-width="0.8"/>' % ink,
        '<polygon points="-8.2,-8.7 -3.8,-10.2 -3.8,-1 -8.2,-0.6" fill="#ffffff" fill-opacity="0.25"/>',
        '<circle cx="-4.6" cy="0.8" r="0.9" fill="%s"/>' % ink,
        # Arrow heading out through the opening.
        '<path d="M-1.5,0 L9.5,0" stroke="%s" stroke-width="4.6" stroke-linecap="round"/>' % ink,
        '<polygon points="8,-5.4 14.6,0 8,5.4" fill="%s" stroke="%s" stroke-width="1.6" '
        'stroke-linejoin="round"/>' % (ink, ink),
        '<path d="M-1.5,0 L9.5,0" stroke="url(#%si)" stroke-width="2.4" stroke-linecap="round"/>' % pid,
        '<polygon points="9,-3.6 13.2,0 9,3.6" fill="url(#%si)"/>' % pid,
        "</g>",
    ]


def red_x(x, y, w, h):
    """A bold red cross over a spent lifeline."""
    # Kept well inside the oval so no red peeks out from behind a live icon.
    a = (x + w * 0.3, y + h * 0.2)
    b = (x + w * 0.7, y + h * 0.8)
    c = (x + w * 0.7, y + h * 0.2)
    d = (x + w * 0.3, y + h * 0.8)
    line = '<path d="M%s,%s L%s,%s M%s,%s L%s,%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"%s/>'
    coords = (f(a[0]), f(a[1]), f(b[0]), f(b[1]), f(c[0]), f(c[1]), f(d[0]), f(d[1]))
    return [line % (coords + ("#3a0000", "5.4", ' stroke-opacity="0.7"')),
            line % (coords + ("#e0231c", "3.4", "")),
            line % (coords + ("#ff8a80", "1.0", ' stroke-opacity="0.8"'))]


# ---------------------------------------------------------------- files

def lifelines():
    for name, icon, title in (("cinquanta.svg", icon_5050, "Cinquanta e cinquanta"),
                              ("telefonata.svg", icon_phone, "Telefonata"),
                              ("pubblico.svg", icon_people, "Aiuto del pubblico")):
        defs, body = badge("b", 52, 32, COLOUR, icon)
        write(name, 52, 32, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), title)

    defs, body = badge("b", 52, 31, COLOUR, icon_door)
    write("esci.svg", 52, 31, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), "Ritirati")

    # Spent lifelines, positioned exactly beneath the live icons.
    alld, allb = [], []
    for i, (ox, icon) in enumerate(((6, icon_5050), (63, icon_phone), (121, icon_people))):
        d, b = badge("u%d" % i, 52, 32, GREY, icon)
        alld += d
        allb.append('<g transform="translate(%d,4)" opacity="0.75">' % ox)
        allb += b
        allb.append("</g>")
        allb += red_x(ox, 4, 52, 32)
    write("aiuti_usati.svg", 179, 41, "<defs>%s</defs>\n%s" % ("".join(alld), "\n".join(allb)), "Aiuti usati")


def lucina():
    defs = [rad("l", [(0, "#ffffff", 1), (0.35, "#fff7b0", 1), (0.75, "#ffd21f", 1), (1, "#e07a00", 1)],
                8, 4.5, 8.5, 7, 3.2)]
    body = [
        '<polygon points="0.3,4.5 8,0.3 15.7,4.5 8,8.7" fill="#ff9a00" fill-opacity="0.35"/>',
        '<polygon points="1.4,4.5 8,0.9 14.6,4.5 8,8.1" fill="url(#l)" stroke="#fff3a0" stroke-width="0.6"/>',
        '<polygon points="4.5,3.9 8,2 11.5,3.9" fill="#ffffff" fill-opacity="0.7"/>',
    ]
    write("lucina.svg", 16, 9, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), "Luce della scala")


ROWS = [243.1, 227.1, 210.1, 193.1, 176.1, 160.1, 144.1, 128.1, 111.1, 95.1, 78.1, 62.1, 45.1, 29.1, 12.5]
EURO = ["50,00", "100,00", "200,00", "300,00", "500,00", "1.000,00", "2.000,00", "4.000,00", "8.000,00",
        "16.000,00", "35.000,00", "70.000,00", "150.000,00", "300.000,00", "1.000.000,00"]
LIRE = ["100.000", "200.000", "300.000", "500.000", "1.000.000", "2.000.000", "4.000.000", "8.000.000",
        "16.000.000", "32.000.000", "64.000.000", "125.000.000", "250.000.000", "500.000.000",
        "1.000.000.000"]


def ladder(name, amounts, sign, title):
    yellow, orange = "#ffe14a", "#ff9a1f"
    fs = 10.5
    defs = [
        lin("m", [(0, "#ff9a1f", 0), (0.12, "#ff9a1f", 0.22), (0.85, "#ff9a1f", 0.16), (1, "#ff9a1f", 0)],
            0, 0, 1, 0),
        lin("r", [(0, "#8fb0ff", 0), (0.5, "#8fb0ff", 0.16), (1, "#8fb0ff", 0)], 0, 0, 1, 0),
    ]
    body = []
    for i, yc in enumerate(ROWS):
        step = i + 1
        milestone = step % 5 == 0
        if milestone:
            # A warm band marks the guaranteed steps.
            body.append('<rect x="1" y="%s" width="155" height="14" rx="3" fill="url(#m)"/>' % f(yc - 7))
            body.append('<rect x="1" y="%s" width="155" height="0.7" fill="#ffb347" fill-opacity="0.45"/>'
                        % f(yc - 7))
            body.append('<rect x="1" y="%s" width="155" height="0.7" fill="#ffb347" fill-opacity="0.45"/>'
                        % f(yc + 6.3))
        elif step < 15 and (step + 1) % 5 != 0:
            # Faint hairline between ordinary rows keeps the column tidy.
            ys = (yc + ROWS[i + 1]) / 2.0
            body.append('<rect x="48" y="%s" width="106" height="0.6" fill="url(#r)"/>' % f(ys - 0.3))
    for i, yc in enumerate(ROWS):
        step = i + 1
        col = orange if step % 5 == 0 else yellow
        base = yc + fs * 0.36
        for dx, dy, c, op in ((0.7, 0.8, "#000000", 0.6), (0, 0, col, 1)):
            o = '' if op == 1 else ' fill-opacity="%s"' % f(op)
            body.append('<text x="%s" y="%s" %s font-size="%s" text-anchor="end" fill="%s"%s>%d</text>'
                        % (f(24 + dx), f(base + dy), FONT, f(fs), c, o, step))
            body.append('<text x="%s" y="%s" %s font-size="%s" fill="%s"%s>%s</text>'
                        % (f(49 + dx), f(base + dy), FONT, f(fs), c, o, sign))
            body.append('<text x="%s" y="%s" %s font-size="%s" text-anchor="end" fill="%s"%s>%s</text>'
                        % (f(153 + dx), f(base + dy), FONT, f(fs), c, o, amounts[i]))
    write(name, 157, 256, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), title)


def disc(pid, cx, cy, r):
    """The family disc: gold ring around a violet-blue glossy face."""
    defs = [
        lin(pid + "R", GOLD, 0, cy - r, 0, cy + r, user=True),
        lin(pid + "r", list(reversed([(1 - o, c, a) for o, c, a in GOLD])), 0, cy - r, 0, cy + r, user=True),
        rad(pid + "F", [(0, "#6a5cff", 1), (0.35, "#3a2bb8", 1), (0.75, "#1a1070", 1), (1, "#0b0838", 1)],
            cx, cy - r * 0.25, r * 0.95, cx, cy - r * 0.45),
        lin(pid + "S", [(0, "#ffffff", 0.35), (1, "#ffffff", 0)], 0, cy - r, 0, cy, user=True),
    ]
    body = [
        '<circle cx="%s" cy="%s" r="%s" fill="#000000" fill-opacity="0.35"/>' % (f(cx), f(cy + r * 0.025), f(r)),
        '<circle cx="%s" cy="%s" r="%s" fill="url(#%sR)"/>' % (f(cx), f(cy), f(r * 0.985), pid),
        '<circle cx="%s" cy="%s" r="%s" fill="url(#%sr)"/>' % (f(cx), f(cy), f(r * 0.9), pid),
        '<circle cx="%s" cy="%s" r="%s" fill="url(#%sF)"/>' % (f(cx), f(cy), f(r * 0.85), pid),
    ]
    # Studio light rays inside the face.
    rays = []
    for k in range(12):
        a0 = math.radians(k * 30 + 4)
        a1 = math.radians(k * 30 + 17)
        rr = r * 0.84
        rays.append("M%s,%s L%s,%s L%s,%s Z" % (f(cx), f(cy), f(cx + rr * math.cos(a0)), f(cy + rr * math.sin(a0)),
                                                f(cx + rr * math.cos(a1)), f(cy + rr * math.sin(a1))))
    body += ['<path d="%s" fill="#9d8cff" fill-opacity="0.12"/>' % ray for ray in rays]
    body.append('<circle cx="%s" cy="%s" r="%s" fill="none" stroke="#000000" stroke-opacity="0.4" stroke-width="%s"/>'
                % (f(cx), f(cy), f(r * 0.85), f(r * 0.02)))
    gloss = ('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="url(#%sS)"/>'
             % (f(cx), f(cy - r * 0.42), f(r * 0.66), f(r * 0.4), pid))
    return defs, body, gloss


def program_icon():
    defs, body, gloss = disc("d", 128, 128, 124)
    qd, qb = qmark("m", 131, 132, 1.12)
    write("tessaro.svg", 256, 256, "<defs>%s</defs>\n%s" % ("".join(defs + qd), "\n".join(body + qb + [gloss])),
          "Tessaro")


def editor_icon():
    defs, body, gloss = disc("d", 128, 128, 124)
    defs.append(lin("p", [(0, "#ffffff", 1), (1, "#dfe6ff", 1)], 0, 0, 0, 1))
    defs.append(lin("w", [(0, "#fff3b0", 1), (0.5, "#ffc531", 1), (1, "#e08a00", 1)], 0, 0, 1, 0))
    sheet = [
        '<g transform="rotate(-8 128 132)">',
        '<rect x="70" y="56" width="112" height="146" rx="9" fill="#000000" fill-opacity="0.4" transform="translate(5,7)"/>',
        '<rect x="70" y="56" width="112" height="146" rx="9" fill="url(#p)" stroke="#c98b17" stroke-width="3"/>',
    ]
    # A small question mark heading the sheet, then four option lines. The mark is the game's
    # own hook and dot, not a glyph, so the desktop icon looks the same whatever fonts there are.
    dx, dy, dr = QDOT
    sheet.append('<g transform="translate(126,86) scale(0.2)">')
    sheet.append('<path d="%s" fill="none" stroke="#2a1f9a" stroke-width="%s" stroke-linecap="round" '
                 'stroke-linejoin="round"/>' % (qmark_d(), f(QW + 7)))
    sheet.append('<circle cx="%s" cy="%s" r="%s" fill="#2a1f9a"/>' % (f(dx), f(dy), f(dr + 3.5)))
    sheet.append("</g>")
    for i, y in enumerate((118, 138, 158, 178)):
        sheet.append('<polygon points="%s" fill="%s"/>' % (pts(hexagon(84, 98, y, 11, 3.5)),
                                                           "#ff9a1f" if i == 1 else "#2a3fb8"))
        sheet.append('<rect x="104" y="%s" width="%d" height="5" rx="2.5" fill="#9aa6d6"/>'
                     % (f(y - 2.5), (62, 48, 56, 40)[i]))
    sheet.append("</g>")
    pencil = [
        '<g transform="translate(176,150) rotate(40)">',
        '<rect x="-10" y="-62" width="20" height="88" rx="3" fill="#000000" fill-opacity="0.35" transform="translate(4,4)"/>',
        '<rect x="-10" y="-54" width="20" height="80" fill="url(#w)" stroke="#7a4a00" stroke-width="2"/>',
        '<rect x="-10" y="-66" width="20" height="13" rx="3" fill="#e85a7a" stroke="#7a2a3a" stroke-width="2"/>',
        '<rect x="-10" y="-56" width="20" height="6" fill="#d9d9e6" stroke="#6a6a80" stroke-width="1.5"/>',
        '<polygon points="-10,26 10,26 0,50" fill="#f6d7a0" stroke="#7a4a00" stroke-width="2" stroke-linejoin="round"/>',
        '<polygon points="-3.6,41 3.6,41 0,50" fill="#2a2a3a"/>',
        '<rect x="-4" y="-54" width="4" height="80" fill="#ffffff" fill-opacity="0.35"/>',
        "</g>",
    ]
    write("editor.svg", 256, 256,
          "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body + sheet + pencil + [gloss])), "Tessaro editor")


def logo():
    W, H = 250, 158
    defs = [
        rad("g", [(0, "#3b2aa8", 0.9), (0.5, "#1a1260", 0.5), (1, "#000000", 0)], 125, 56, 90),
        lin("t", [(0, "#ffffff", 1), (0.5, "#fff1a8", 1), (1, "#ffc531", 1)], 0, 112, 0, 130, user=True),
        lin("k", [(0, "#fff6c8", 1), (0.5, "#ffd96a", 1), (1, "#e0a030", 1)], 0, 143, 0, 154, user=True),
        lin("h", [(0, "#d9a43a", 0), (0.2, "#ffd96a", 1), (0.8, "#ffd96a", 1), (1, "#d9a43a", 0)], 0, 0, 1, 0),
    ]
    body = ['<rect x="0" y="0" width="%d" height="%d" fill="#000000"/>' % (W, H),
            '<ellipse cx="125" cy="58" rx="118" ry="66" fill="url(#g)"/>']
    # Rays behind the mark.
    rays = []
    for k in range(16):
        a0, a1 = math.radians(k * 22.5 + 3), math.radians(k * 22.5 + 11)
        rays.append("M125,56 L%s,%s L%s,%s Z" % (f(125 + 120 * math.cos(a0)), f(56 + 70 * math.sin(a0)),
                                                  f(125 + 120 * math.cos(a1)), f(56 + 70 * math.sin(a1))))
    body += ['<path d="%s" fill="#7d6bff" fill-opacity="0.13"/>' % ray for ray in rays]
    qd, qb = qmark("m", 126, 56, 0.56)
    defs += qd
    body += qb
    bd, bb, _ = banner("n", 6, 244, 120, 28, 12, border=1.8)
    defs += bd
    body += ['<rect x="0" y="119.4" width="250" height="1.2" fill="url(#h)"/>'] + bb
    body.append('<text x="125.8" y="127.2" %s font-size="17" text-anchor="middle" fill="#000000" fill-opacity="0.6">'
                'Vuoi essere tessaro?</text>' % FONT)
    body.append('<text x="125" y="126.2" %s font-size="17" text-anchor="middle" fill="url(#t)">'
                'Vuoi essere tessaro?</text>' % FONT)
    body.append('<text x="125" y="147" %s font-size="12" text-anchor="middle" fill="url(#k)">Brivo</text>' % FONT)
    write("logo.svg", W, H, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), "Brivo")


def barra():
    defs = [
        lin("v", [(0, "#fff7c0", 1), (0.12, "#ffd84a", 1), (0.55, "#ffa21f", 1), (1, "#d9520a", 1)],
            0, 0, 0, 147, user=True),
        lin("h", [(0, "#000000", 0.25), (0.18, "#ffffff", 0.45), (0.38, "#ffffff", 0.08),
                  (0.8, "#000000", 0.05), (1, "#000000", 0.35)], 0, 0, 21, 0, user=True),
    ]
    body = ['<rect x="0" y="0" width="21" height="147" fill="url(#v)"/>',
            '<rect x="0" y="0" width="21" height="147" fill="url(#h)"/>',
            '<rect x="0.5" y="0.5" width="20" height="146" fill="none" stroke="#7a2e00" stroke-opacity="0.6"/>',
            '<rect x="0" y="0" width="21" height="1.5" fill="#ffffff" fill-opacity="0.7"/>']
    write("barra.svg", 21, 147, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), "Barra del sondaggio")


def poll_background(name, W, H):
    defs = [
        lin("b", [(0, "#142a8a", 1), (0.5, "#0a1658", 1), (1, "#050a30", 1)], 0, 0, 0, H, user=True),
        lin("g", GOLD, 0, 0, 0, H, user=True),
        rad("s", [(0, "#5a7dff", 0.35), (1, "#5a7dff", 0)], W / 2.0, 0, W * 0.9),
    ]
    body = ['<rect x="0" y="0" width="%d" height="%d" fill="#03061f"/>' % (W, H),
            '<rect x="1" y="1" width="%d" height="%d" rx="4" fill="url(#g)"/>' % (W - 2, H - 2),
            '<rect x="3" y="3" width="%d" height="%d" rx="2.5" fill="url(#b)"/>' % (W - 6, H - 6),
            '<rect x="3" y="3" width="%d" height="%d" rx="2.5" fill="url(#s)"/>' % (W - 6, H - 6)]
    top, bottom = 4.0, H - 4.0
    for k in range(1, 10):
        y = bottom - (bottom - top) * k / 10.0
        op = 0.32 if k == 5 else 0.17
        body.append('<rect x="5" y="%s" width="%d" height="0.8" fill="#9fb6ff" fill-opacity="%s"/>'
                    % (f(y - 0.4), W - 10, f(op)))
    for k in range(1, 4):
        x = 3 + (W - 6) * k / 4.0
        body.append('<rect x="%s" y="5" width="0.6" height="%d" fill="#9fb6ff" fill-opacity="0.08"/>'
                    % (f(x - 0.3), H - 10))
    body.append('<rect x="3.5" y="3.5" width="%d" height="%d" rx="2" fill="none" stroke="#000000" '
                'stroke-opacity="0.5"/>' % (W - 7, H - 7))
    write(name, W, H, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), "Sondaggio del pubblico")


def editor_strip():
    W, H = 120, 300
    defs = [
        lin("b", [(0, "#0d1660", 1), (0.55, "#1c0f5a", 1), (1, "#07051f", 1)], 0, 0, 0, H, user=True),
        lin("e", GOLD_H, 0, 0, 1, 0),
        lin("l", [(0, "#ffd96a", 0), (0.5, "#ffd96a", 0.9), (1, "#ffd96a", 0)], 0, 0, 1, 0),
    ]
    body = ['<rect x="0" y="0" width="%d" height="%d" fill="url(#b)"/>' % (W, H)]
    # Faint question marks drifting in the background.
    for (x, y, s, a) in ((24, 250, 0.42, 0.10), (96, 200, 0.3, 0.08), (30, 150, 0.22, 0.07), (92, 278, 0.2, 0.07)):
        body.append('<g transform="translate(%s,%s) scale(%s)" opacity="%s">' % (f(x), f(y), f(s), f(a)))
        body.append('<path d="%s" fill="none" stroke="#a99bff" stroke-width="%s" stroke-linecap="round"/>'
                    % (qmark_d(), f(QW)))
        body.append('<circle cx="%s" cy="%s" r="%s" fill="#a99bff"/>' % QDOT)
        body.append("</g>")
    dd, db, gloss = disc("d", 60, 52, 40)
    defs += dd
    body += db
    qd, qb = qmark("m", 61, 53, 0.36, glow_layers=tuple((2.4 - i * 0.25, 0.08) for i in range(5)))
    defs += qd
    body += qb + [gloss]
    body.append('<rect x="14" y="103" width="92" height="1.2" fill="url(#l)"/>')
    for i, (letter, y) in enumerate((("A", 122), ("B", 148), ("C", 174), ("D", 200))):
        bd, bb, _ = banner("o%d" % i, 10, 110, y, 18, 6, border=1.4)
        defs += bd
        body += bb
        body.append('<text x="24" y="%s" %s font-size="10" fill="%s">%s.</text>'
                    % (f(y + 3.6), FONT, "#ff9a1f", letter))
        body.append('<rect x="40" y="%s" width="%d" height="3.6" rx="1.8" fill="#ffffff" fill-opacity="0.7"/>'
                    % (f(y - 1.8), (52, 38, 46, 30)[i]))
    body.append('<rect x="0" y="0" width="2.5" height="%d" fill="url(#e)"/>' % H)
    body.append('<rect x="%s" y="0" width="2.5" height="%d" fill="url(#e)"/>' % (f(W - 2.5), H))
    write("editor_fascia.svg", W, H, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), "Fascia dell'editor")


def print_logo():
    # Strong tonal steps so the badge survives greyscale printing: dark face,
    # mid-tone ring, white mark with a dark edge.
    defs = [
        lin("R", [(0, "#f5cf5a", 1), (0.5, "#c48a1a", 1), (1, "#8d5a08", 1)], 0, 2, 0, 98, user=True),
        rad("F", [(0, "#3a3fc0", 1), (1, "#0b0f55", 1)], 50, 40, 46),
    ]
    body = [
        '<circle cx="50" cy="50" r="48" fill="url(#R)"/>',
        '<circle cx="50" cy="50" r="42.5" fill="#ffffff"/>',
        '<circle cx="50" cy="50" r="40" fill="url(#F)"/>',
    ]
    qd, qb = qmark("m", 51, 53, 0.42, glow_layers=(), outline="#000000", shade=False,
                   fill_stops=[(0, "#ffffff", 1), (1, "#ffffff", 1)])
    defs += qd
    body += qb
    write("stampa_logo.svg", 100, 100, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), "Tessaro")


def board():
    W, H = 659, 463
    defs = [
        lin("bg", [(0, "#0a1450", 1), (0.45, "#150b52", 1), (1, "#06041c", 1)], 0, 0, 0, H, user=True),
        rad("glow", [(0, "#4a3bd0", 0.55), (0.6, "#2a1c8a", 0.2), (1, "#150b52", 0)], 255, 250, 330, 255, 200),
        rad("floor", [(0, "#3d5cff", 0.28), (1, "#3d5cff", 0)], 255, 470, 260),
        lin("ray", [(0, "#9d8cff", 0.14), (0.55, "#9d8cff", 0.05), (0.85, "#9d8cff", 0)], 0, 0, 0, H, user=True),
        lin("bez", [(0, "#2a2f6e", 1), (0.5, "#10133e", 1), (1, "#050620", 1)], 0, 56, 0, 286, user=True),
        lin("bzg", GOLD, 0, 56, 0, 286, user=True),
        rad("scr", [(0, "#0f1c5c", 1), (0.7, "#060b30", 1), (1, "#02041a", 1)], 255, 150, 240, 255, 110),
        lin("wire", [(0, "#d9a43a", 0), (0.08, "#ffd96a", 1), (1, "#ffd96a", 1)], 0, 0, 482, 0, user=True),
        lin("wirer", [(0, "#ffd96a", 1), (1, "#ffd96a", 1)], 0, 0, 1, 0),
        lin("pan", [(0, "#1a1f78", 1), (0.5, "#1c1060", 1), (1, "#0b0830", 1)], 0, 0, 0, H, user=True),
        lin("pgl", GOLD, 0, 0, 0, H, user=True),
        lin("div", [(0, "#ffd96a", 0), (0.5, "#ffd96a", 0.85), (1, "#ffd96a", 0)], 488, 0, 653, 0, user=True),
        lin("well", [(0, "#050824", 0.55), (1, "#050824", 0.25)], 0, 0, 0, 1),
        lin("hdt", [(0, "#fff6c8", 1), (0.5, "#ffd96a", 1), (1, "#d99a20", 1)], 0, 16, 0, 40, user=True),
    ]
    body = ['<rect x="0" y="0" width="%d" height="%d" fill="url(#bg)"/>' % (W, H),
            '<rect x="0" y="0" width="482" height="%d" fill="url(#glow)"/>' % H,
            '<rect x="0" y="300" width="482" height="%d" fill="url(#floor)"/>' % (H - 300)]
    # Soft studio rays fanning from above the screen.
    rays = []
    for k in range(-6, 7):
        x0 = 255 + k * 70
        rays.append("M%s,-10 L%s,%d L%s,%d Z" % (f(255 + k * 6), f(x0 - 14), H, f(x0 + 14), H))
    body += ['<path d="%s" fill="url(#ray)"/>' % ray for ray in rays]

    # Title plate above the studio screen.
    hd, hb, _ = banner("h", 118, 392, 29, 30, 13, border=1.8)
    defs += hd
    body.append('<rect x="0" y="28.4" width="482" height="1.2" fill="url(#wire)"/>')
    body += hb
    body.append('<text x="255.8" y="34.6" %s font-size="13" text-anchor="middle" fill="#000000" '
                'fill-opacity="0.6">VUOI ESSERE TESSARO?</text>' % FONT)
    body.append('<text x="255" y="33.8" %s font-size="13" text-anchor="middle" fill="url(#hdt)">'
                'VUOI ESSERE TESSARO?</text>' % FONT)

    # Studio screen bezel; the animation covers 49,64 413x215 exactly.
    body += [
        '<rect x="40" y="58" width="431" height="231" rx="9" fill="#000000" fill-opacity="0.45"/>',
        '<rect x="40" y="55.5" width="430" height="231" rx="9" fill="url(#bzg)"/>',
        '<rect x="42.2" y="57.7" width="425.6" height="226.6" rx="7" fill="url(#bez)"/>',
        '<rect x="42.7" y="58.2" width="424.6" height="225.6" rx="6.5" fill="none" stroke="#8fa8ff" '
        'stroke-opacity="0.3" stroke-width="0.8"/>',
        '<rect x="47.2" y="62.2" width="416.6" height="218.6" rx="1.5" fill="url(#bzg)"/>',
        '<rect x="49" y="64" width="413" height="215" fill="url(#scr)"/>',
    ]

    # Question banner with the gold wire running through it.
    qd, qb, qface = banner("q", 40, 470, 324, 68, 24, border=2.6)
    defs += qd
    body.append('<rect x="0" y="323.3" width="482" height="1.4" fill="url(#wire)"/>')
    body += qb
    for (tx, ty) in ((91, 296), (434, 296), (91, 353), (434, 353)):
        assert inside(qface, tx, ty), ("question text corner outside banner", tx, ty)

    # Option banners around the program's highlight bars.
    for i, (x1, x2, yc) in enumerate(((44, 254, 392.5), (264, 470, 392.5), (44, 254, 427.5), (264, 470, 427.5))):
        od, ob, oface = banner("o%d" % i, x1, x2, yc, 28, 9, border=2.0)
        defs += od
        if i % 2 == 0:
            body.append('<rect x="0" y="%s" width="482" height="1.2" fill="url(#wire)"/>' % f(yc - 0.6))
        body += ob
        bx = 59 if i % 2 == 0 else 275
        by = 384 if i < 2 else 419
        for cx, cy in ((bx, by), (bx + 185, by), (bx, by + 17), (bx + 185, by + 17)):
            assert inside(oface, cx, cy), ("bar corner outside banner", i, cx, cy)

    # Right-hand column: ladder, lifelines, door and clock.
    body += [
        '<rect x="482" y="0" width="177" height="%d" fill="#04051a" fill-opacity="0.55"/>' % H,
        '<rect x="484" y="3" width="172" height="%d" rx="10" fill="url(#pgl)"/>' % (H - 6),
        '<rect x="485.8" y="4.8" width="168.4" height="%s" rx="8.5" fill="url(#pan)"/>' % f(H - 9.6),
        '<rect x="486.4" y="5.4" width="167.2" height="%s" rx="8" fill="none" stroke="#8fa8ff" '
        'stroke-opacity="0.28" stroke-width="0.8"/>' % f(H - 10.8),
        # Lifeline tray, ladder well and clock window.
        '<rect x="485.8" y="68" width="168.4" height="48" fill="#050824" fill-opacity="0.45"/>',
        '<rect x="490" y="116" width="160" height="252" rx="6" fill="url(#well)"/>',
        '<rect x="490.5" y="116.5" width="159" height="251" rx="6" fill="none" stroke="#ffd96a" '
        'stroke-opacity="0.25"/>',
        '<rect x="500" y="409" width="143" height="30" rx="6" fill="url(#pgl)"/>',
        '<rect x="501.5" y="410.5" width="140" height="27" rx="5" fill="#03051a"/>',
        '<rect x="490" y="67.5" width="160" height="1" fill="url(#div)"/>',
        '<rect x="490" y="403" width="160" height="1" fill="url(#div)"/>',
    ]
    write("sfondo.svg", W, H, "<defs>%s</defs>\n%s" % ("".join(defs), "\n".join(body)), "Studio")


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    board()
    ladder("euro.svg", EURO, "\u20ac", "Scala dei premi in euro")
    ladder("lire.svg", LIRE, "L.", "Scala dei premi in lire")
    lucina()
    lifelines()
    program_icon()
    editor_icon()
    logo()
    barra()
    poll_background("pubblico_sfondo.svg", 101, 205)
    poll_background("pubblico_sfondo2.svg", 101, 187)
    editor_strip()
    print_logo()
