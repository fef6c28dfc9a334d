#!/usr/bin/env python3
"""Rasterise the SVG art under tools/art/ into assets/sprites/ and write the manifest.

Every sprite is one SVG drawn with an optional variant: groups shown or hidden,
transforms set on named groups (animation frames), extra CSS (recoloured skins)
or a white silhouette filter. The variant is applied to a copy of the document in
memory, so the authored SVGs always show their first pose when opened directly.

All colours must come from PALETTE: a drawing that strays from it fails the run,
which keeps every piece of the game in one look.

Usage: python3 tools/gen_art.py [--check] [--only FILE.svg ...]
  --check  renders nothing, only validates the variants and the palette
  --only   renders just the sprites of the named SVGs (for working on one drawing)
Needs rsvg-convert (Debian package librsvg2-bin). Output is deterministic.
"""

import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ART = os.path.join(ROOT, "tools", "art")
OUT = os.path.join(ROOT, "assets", "sprites")

SVG_NS = "http://www.w3.org/2000/svg"
XLINK_NS = "http://www.w3.org/1999/xlink"
ET.register_namespace("", SVG_NS)
ET.register_namespace("xlink", XLINK_NS)

# The one palette of the game. SVGs may use only these colours.
PALETTE = {
    "ink": "#2b1b3d",      # every outline
    "ink_soft": "#4a3a63",
    "night": "#3a2a5c",
    "white": "#ffffff",
    "cream": "#fff3d6",
    "grey_l": "#dfe3ee",
    "grey": "#aab0c6",
    "grey_d": "#6f7592",
    "skin": "#ffc993",
    "skin_d": "#e9a66e",
    "skin2": "#c98556",
    "skin2_d": "#a56a40",
    "hair": "#5a3321",
    "red": "#ff4a5a",
    "red_d": "#c92f48",
    "orange": "#ff9b30",
    "orange_d": "#e0701a",
    "yellow": "#ffd93b",
    "yellow_d": "#e8ac1c",
    "lime": "#a6e649",
    "green": "#4cc95a",
    "green_d": "#2f9a4a",
    "grass": "#8fd65b",
    "grass_d": "#6fbd45",
    "dirt": "#e8b878",
    "dirt_d": "#cf965a",
    "cyan": "#46d7f0",
    "cyan_d": "#1fa8cc",
    "blue": "#3d8bff",
    "blue_d": "#2a5fd1",
    "purple": "#9b5cf6",
    "purple_d": "#6b3fc4",
    "pink": "#ff7ab8",
    "pink_d": "#e0509a",
    "brown": "#a8693c",
    "brown_d": "#7a4626",
}
P = PALETTE
ALLOWED = {v.lower() for v in PALETTE.values()}

# Silhouette for after-images: every painted pixel becomes white, alpha kept.
SILHOUETTE_FILTER = (
    '<filter xmlns="%s" id="gen_silhouette" x="-1000" y="-1000" width="5000" height="5000" '
    'filterUnits="userSpaceOnUse" color-interpolation-filters="sRGB">'
    '<feFlood flood-color="#ffffff"/><feComposite in2="SourceAlpha" operator="in"/></filter>'
) % SVG_NS


class Job:
    def __init__(self, out, svg, w, h, desc, pivot="centre", section="", show=(), hide=(),
                 xf=None, css="", silhouette=False, attrs=None):
        self.out, self.svg, self.w, self.h = out, svg, w, h
        self.desc, self.pivot, self.section = desc, pivot, section
        self.show, self.hide = list(show), list(hide)
        self.xf = dict(xf or {})
        self.css = css
        self.silhouette = silhouette
        self.attrs = dict(attrs or {})


JOBS = []
SECTION = [""]
NOTES = {}


def section(name, note=""):
    SECTION[0] = name
    if note:
        NOTES[name] = note


def job(out, svg, w, h, desc, **kw):
    JOBS.append(Job(out, svg, w, h, desc, section=SECTION[0], **kw))


# ---------------------------------------------------------------- the set

def build_jobs():
    U = "1 unit = 100 px"

    section("Player", "Body about 1 unit tall: head top 0.47 units above the pivot, feet 0.54 below. "
            "A ground shadow is drawn under the feet (hidden in the after-image silhouettes).")
    job("player_idle.png", "player.svg", 128, 128, "player standing, facing right")
    run = [
        # leg_front, leg_back, arm_front, arm_back, body lift
        (-34, 30, 40, -38, 0),
        (-6, 4, 8, -8, -7),
        (30, -34, -38, 40, 0),
        (4, -6, -8, 8, -7),
    ]
    for i, (lf, lb, af, ab, up) in enumerate(run):
        job("player_run_%d.png" % i, "player.svg", 128, 128,
            "player run cycle frame %d of 4 (loop 0-1-2-3), facing right" % i,
            xf={"leg_front": "rotate(%d 142 182)" % lf, "leg_back": "rotate(%d 116 182)" % lb,
                "arm_front": "rotate(%d 150 136)" % af, "arm_back": "rotate(%d 112 134)" % ab,
                "upper": "translate(0 %d)" % up})
    job("player_charge.png", "player.svg", 128, 128,
        "player winding up a throw (animation bool \"charge\"): arm drawn back",
        xf={"arm_front": "rotate(70 150 136)", "arm_back": "rotate(-30 112 134)",
            "upper": "rotate(-6 130 220)", "leg_front": "rotate(-16 142 182)",
            "leg_back": "rotate(14 116 182)"})
    job("player_throw.png", "player.svg", 128, 128,
        "player releasing a throw (trigger \"throw\"): arm swung forward",
        xf={"arm_front": "rotate(-115 150 136)", "arm_back": "rotate(35 112 134)",
            "upper": "rotate(8 130 220)", "leg_front": "rotate(-26 142 182)",
            "leg_back": "rotate(22 116 182)"})
    job("player_trip.png", "player.svg", 128, 128,
        "player tripped (trigger \"trip\"): fallen forward, dizzy",
        xf={"rig": "translate(-8 42) rotate(80 128 140)",
            "leg_front": "rotate(-28 142 182)", "leg_back": "rotate(18 116 182)",
            "arm_front": "rotate(-150 150 136)", "arm_back": "rotate(-120 112 134)"},
        show=["face_dizzy", "dizzy_stars"], hide=["face_normal", "shadow"],
        attrs={"shadow_trip": {"display": "inline"}})
    job("player_afterimage.png", "player.svg", 128, 128,
        "white silhouette of player_idle for the after-image trail (tint it)",
        hide=["shadow"], silhouette=True)
    for i, (lf, lb, af, ab, up) in enumerate(run):
        job("player_afterimage_run_%d.png" % i, "player.svg", 128, 128,
            "white silhouette of player_run_%d (tint it)" % i,
            xf={"leg_front": "rotate(%d 142 182)" % lf, "leg_back": "rotate(%d 116 182)" % lb,
                "arm_front": "rotate(%d 150 136)" % af, "arm_back": "rotate(%d 112 134)" % ab,
                "upper": "translate(0 %d)" % up},
            hide=["shadow"], silhouette=True)

    section("Guard (taya)", "Body about 1.3 units tall: head top 0.65 units above the pivot, feet 0.69 below. "
            "The faces are UI images for the HUD (256 px), one per mood; emotions[0..3] = "
            "neutral, surprised, angry, furious suits the callers (chase 0, perfect hit 0-2, "
            "difficulty steps 0/2/3); happy is a spare.")
    job("taya_idle.png", "taya.svg", 160, 160, "guard standing, facing right")
    walk = [
        (-26, 24, 30, -30, 0),
        (-4, 4, 6, -6, -6),
        (24, -26, -30, 30, 0),
        (4, -4, -6, 6, -6),
    ]
    for i, (lf, lb, af, ab, up) in enumerate(walk):
        job("taya_walk_%d.png" % i, "taya.svg", 160, 160,
            "guard walk cycle frame %d of 4 (loop 0-1-2-3), facing right" % i,
            xf={"leg_front": "rotate(%d 178 226)" % lf, "leg_back": "rotate(%d 140 226)" % lb,
                "arm_front": "rotate(%d 200 156)" % af, "arm_back": "rotate(%d 118 156)" % ab,
                "upper": "translate(0 %d)" % up})
    for i, (lf, lb, af, ab, up) in enumerate(walk):
        job("taya_afterimage_walk_%d.png" % i, "taya.svg", 160, 160,
            "white silhouette of taya_walk_%d (tint it)" % i,
            xf={"leg_front": "rotate(%d 178 226)" % lf, "leg_back": "rotate(%d 140 226)" % lb,
                "arm_front": "rotate(%d 200 156)" % af, "arm_back": "rotate(%d 118 156)" % ab,
                "upper": "translate(0 %d)" % up},
            hide=["shadow"], silhouette=True)
    job("taya_charge.png", "taya.svg", 160, 160,
        "guard crouched before a dash (animation bool \"charge\")",
        xf={"upper": "translate(0 10) rotate(10 160 260)", "arm_front": "rotate(60 200 156)",
            "arm_back": "rotate(50 118 156)", "leg_front": "rotate(-20 178 226)",
            "leg_back": "rotate(24 140 226)"},
        show=["brow_angry"], hide=["brow_normal"])
    job("taya_throw.png", "taya.svg", 160, 160,
        "guard throwing the can or an item (trigger \"throw\"): arm forward",
        xf={"arm_front": "rotate(-110 200 156)", "arm_back": "rotate(40 118 156)",
            "upper": "rotate(6 160 260)", "leg_front": "rotate(-20 178 226)",
            "leg_back": "rotate(16 140 226)"})
    job("taya_afterimage.png", "taya.svg", 160, 160,
        "white silhouette of taya_idle for the dash after-image trail (tint it)",
        hide=["shadow"], silhouette=True)
    faces = [
        ("neutral", "calm, watchful (emotions[0])"),
        ("surprised", "surprised, wide eyes and open mouth (emotions[1])"),
        ("angry", "angry, knitted brows and gritted teeth (emotions[2])"),
        ("furious", "furious, red face and steam (emotions[3])"),
        ("happy", "happy, smug grin (spare face)"),
    ]
    for name, what in faces:
        hide = [f for f, _ in faces if f != name]
        job("taya_face_%s.png" % name, "taya_face.svg", 256, 256,
            "HUD face of the guard: " + what, show=["face_" + name],
            hide=["face_" + f for f in hide])

    section("Can (lata)", "Standing can about 0.64 units tall, bottom 0.33 units below the pivot. "
            "Suggested animation: \"hit\" -> lata_roll_0..3 looping, \"land\" -> lata_knocked, "
            "placed -> lata_standing.")
    job("lata_standing.png", "lata.svg", 80, 80, "the can standing upright (about 0.6 units tall)")
    job("lata_knocked.png", "lata_lying.svg", 80, 80, "the can knocked over, lying on its side")
    for i in range(4):
        job("lata_roll_%d.png" % i, "lata_lying.svg", 80, 80,
            "the can rolling, frame %d of 4 (loop)" % i,
            xf={"label_pattern": "translate(0 %d)" % (i * 14)})
    job("lata_spot.png", "lata_spot.svg", 100, 100, "chalk mark of the can's post on the ground")

    section("Slippers (tsinelas)", "Seven skins: default, fire, jungle, candy, galaxy, tiger, ocean. Each has the "
            "field sprite (64 px, the slipper itself about 0.53 x 0.34 units), a 256 px icon for the "
            "shop and inventory, and its own 4-frame hit effect (hit_<skin>_0..3). The golden "
            "slipper is the equipped skin tinted by code.")
    skins = [
        ("default", "classic blue rubber slipper",
         dict(sole=P["blue"], sole_d=P["blue_d"], strap=P["white"], strap_d=P["grey"], pat=P["cyan"]), None),
        ("fire", "red slipper with flames",
         dict(sole=P["red"], sole_d=P["red_d"], strap=P["yellow"], strap_d=P["yellow_d"], pat=P["orange"]), "pat_flames"),
        ("jungle", "green slipper with leaves",
         dict(sole=P["green"], sole_d=P["green_d"], strap=P["brown"], strap_d=P["brown_d"], pat=P["lime"]), "pat_leaves"),
        ("candy", "pink slipper with candy stripes",
         dict(sole=P["pink"], sole_d=P["pink_d"], strap=P["cyan"], strap_d=P["cyan_d"], pat=P["white"]), "pat_stripes"),
        ("galaxy", "purple slipper with stars",
         dict(sole=P["purple"], sole_d=P["purple_d"], strap=P["cyan"], strap_d=P["cyan_d"], pat=P["yellow"]), "pat_stars"),
        ("tiger", "orange slipper with tiger stripes",
         dict(sole=P["orange"], sole_d=P["orange_d"], strap=P["ink_soft"], strap_d=P["ink"], pat=P["ink"]), "pat_tiger"),
        ("ocean", "cyan slipper with white waves",
         dict(sole=P["cyan"], sole_d=P["cyan_d"], strap=P["blue"], strap_d=P["blue_d"], pat=P["white"]), "pat_waves"),
    ]
    patterns = ["pat_flames", "pat_leaves", "pat_stripes", "pat_stars", "pat_tiger", "pat_waves"]
    for name, what, c, pat in skins:
        css = (".sole{fill:%(sole)s}.sole_d{fill:%(sole_d)s}.strap{stroke:%(strap)s}"
               ".strap_d{stroke:%(strap_d)s}.strapf{fill:%(strap)s}.pat{fill:%(pat)s}"
               ".patl{stroke:%(pat)s}") % c
        show = [pat] if pat else []
        hide = [p for p in patterns if p != pat]
        job("tsinelas_%s.png" % name, "tsinelas.svg", 64, 64,
            "slipper skin \"%s\" in the field: %s, toe up, about 0.5 units long" % (name, what),
            css=css, show=show, hide=hide)
        job("tsinelas_%s_icon.png" % name, "tsinelas.svg", 256, 256,
            "slipper skin \"%s\" for the shop row, inventory button and equipped image" % name,
            css=css, show=show, hide=hide, xf={"slipper": "rotate(28 64 64)"})
        for i in range(4):
            core = c["pat"] if pat and c["pat"] != P["ink"] else P["yellow"]
            hcss = ".hit_a{fill:%s}.hit_b{fill:%s}" % (c["sole"], core)
            job("hit_%s_%d.png" % (name, i), "hit.svg", 128, 128,
                "hit effect of skin \"%s\", frame %d of 4 (play once, about 0.3 s)" % (name, i),
                css=hcss, **hit_frame(i))

    section("Effects")
    for i in range(4):
        job("hit_%d.png" % i, "hit.svg", 128, 128,
            "generic hit burst, frame %d of 4 (play once)" % i, **hit_frame(i))
    for i in range(4):
        s = [0.55, 0.85, 1.05, 1.15][i]
        o = [1, 0.95, 0.7, 0.35][i]
        job("dust_%d.png" % i, "dust.svg", 64, 64,
            "dust puff frame %d of 4 (play once, then destroy)" % i,
            xf={"puff": "translate(64 64) scale(%s) translate(-64 -64)" % s},
            attrs={"puff": {"opacity": str(o)}},
            show=["dust_bits"] if i >= 2 else [])
    job("direction_arrow.png", "direction_arrow.svg", 64, 64,
        "movement direction arrow, pointing up in its own frame (as the movement code expects)")
    job("aim_arrow.png", "aim_arrow.svg", 80, 400,
        "throw aim line, pointing DOWN in its own frame (the aim code adds +90 degrees)",
        pivot="top centre (0.5, 1.0 from the bottom): the tail sits on the player")
    job("dash_indicator.png", "dash_indicator.svg", 160, 120,
        "the guard's dash warning: a red ring about 1.6 units across on the ground, exclamation "
        "badge at its front; placed under the guard's feet, drawn behind the guard")

    section("Field items", "Items are about 0.6 units across. An item shows item_bubble_* until its picture "
            "is chosen; push and golden items keep the bubble (tinted white / gold by code); stun "
            "items show one of item_stun_*, inverted-movement items item_reverse, perfect items "
            "item_black_card; item_pop_* is the pop.")
    for i in range(4):
        sx, sy = [(1, 1), (1.06, 0.94), (1, 1), (0.94, 1.06)][i]
        job("item_bubble_%d.png" % i, "item_bubble.svg", 72, 72,
            "field item bubble, wobble frame %d of 4 (loop); near-white so tints (white, gold) read" % i,
            xf={"bubble": "translate(72 72) scale(%s %s) translate(-72 -72)" % (sx, sy)})
    for i in range(4):
        job("item_pop_%d.png" % i, "item_pop.svg", 72, 72,
            "field item popping, frame %d of 4 (play once)" % i,
            show=["pop_%d" % i], hide=["pop_%d" % j for j in range(4) if j != i])
    for name, what in [("banana", "banana peel"), ("rock", "rock"), ("soap", "bar of soap"),
                       ("marbles", "three marbles")]:
        job("item_stun_%s.png" % name, "item_stun_%s.svg" % name, 72, 72,
            "stun item picture (one of the spritePool): " + what)
    job("item_reverse.png", "item_reverse.svg", 72, 72,
        "inverted-movement item picture (reverse): swapping arrows on a purple badge")
    job("item_black_card.png", "item_black_card.svg", 72, 72,
        "perfect item picture (blackCard): black card with a gold question mark")

    section("Field", "Tiles and wall runs are drawn without outlines on the edges they share, so "
            "copies butt together without seams.")
    job("safe_zone.png", "safe_zone.svg", 320, 320,
        "safe zone: chalk ring with a pale fill, radius 1.5 units (ring centre line at 150 px)")
    job("ground_grass_tile.png", "ground_grass_tile.svg", 200, 200, "seamless grass tile, 2 x 2 units")
    job("ground_dirt_tile.png", "ground_dirt_tile.svg", 200, 200, "seamless dirt tile, 2 x 2 units")
    # At the size the match camera shows it on the 1080 x 1920 reference screen, no bigger:
    # 82 px a unit (field_ground.sprite.json says so), still 12 x 20 units.
    job("field_ground.png", "field_ground.svg", 984, 1640,
        "whole field ground, 12 x 20 units at 82 px per unit: dirt court inside a grass border "
        "(court edge 1 unit in)")
    job("wall_block.png", "wall_block.svg", 100, 100,
        "wall block 1 x 1 unit seen from above-front (top face upper 60 %, front face lower 40 %)")
    job("wall_h.png", "wall_h.svg", 200, 100,
        "horizontal wall segment 2 x 1 units, tiles left-right")
    job("wall_v.png", "wall_v.svg", 100, 200,
        "vertical wall segment 1 x 2 units (top face only), tiles up-down")
    job("gate_moving.png", "gate_moving.svg", 240, 80,
        "sliding gate 2.4 x 0.8 units: striped barrier on rollers")
    job("gate_closed.png", "gate.svg", 200, 200, "arena gate piece 2 x 2 units, closed",
        show=["doors_closed"], hide=["doors_open"])
    job("gate_open.png", "gate.svg", 200, 200, "arena gate piece 2 x 2 units, open",
        show=["doors_open"], hide=["doors_closed"])
    job("backdrop.png", "backdrop.svg", 1400, 600,
        "what lies beyond the top wall, 14 x 6 units: houses and trees along a street")
    job("lookout_mark.png", "lookout_mark.svg", 200, 200,
        "lookout's chalk mark on the court, 2 x 2 units: an eye in a dashed ring")

    section("HUD and controls (UI, 1080 x 1920 reference)")
    job("joystick_base.png", "joystick_base.svg", 320, 320, "joystick base ring, translucent")
    job("joystick_handle.png", "joystick_handle.svg", 140, 140, "joystick handle knob")
    job("swing_bar.png", "swing_bar.svg", 600, 340,
        "swing meter dial: half circle, value 1 at the right end, 50 at the top (green), "
        "100 at the left end; dial centre at (300, 300) px from the top-left",
        pivot="dial centre: (0.5, 0.1176) from the bottom-left, i.e. 40 px above the bottom edge")
    job("swing_needle.png", "swing_needle.svg", 280, 48,
        "swing meter needle, pointing right (+x) at rotation 0; rotate by value/100 x 180 degrees",
        pivot="hub: (0.0857, 0.5), i.e. 24 px from the left edge; put it on the dial centre")
    job("banner.png", "banner.svg", 1080, 240,
        "announcer banner ribbon, white and light grey so the code's tint colours it; "
        "text area about 760 x 130 px in the middle")
    job("hud_heart.png", "heart.svg", 128, 128, "life icon: heart")
    job("hud_slipper.png", "tsinelas.svg", 128, 128, "slipper-in-hand icon for the lives counter",
        css=".sole{fill:%s}.sole_d{fill:%s}.strap{stroke:%s}.strap_d{stroke:%s}.strapf{fill:%s}" % (
            P["blue"], P["blue_d"], P["white"], P["grey"], P["white"]),
        hide=patterns, xf={"slipper": "rotate(28 64 64)"})
    job("coin.png", "coin.svg", 128, 128, "coin icon")
    job("cash.png", "cash.svg", 128, 128, "cash icon: green banknote stack")

    section("Menus (UI, 1080 x 1920 reference)")
    job("panel.png", "panel.svg", 900, 1200,
        "plain panel, cream with thick outline; 9-slice borders 80 px on every side")
    job("dialog.png", "dialog.svg", 900, 1200,
        "dialog: panel with a blue title band (title text centred in 20-180 px from the top); "
        "9-slice borders left/right 80, top 220, bottom 80")
    for colour in ["green", "blue", "red", "yellow", "purple"]:
        for state in ["normal", "pressed"]:
            pressed = state == "pressed"
            css = ".btn{fill:%s}.btn_d{fill:%s}" % (P[colour], P[colour + "_d"] if colour != "yellow" else P["yellow_d"])
            job("button_%s_%s.png" % (colour, state), "button.svg", 420, 140,
                "%s button, %s; 9-slice borders left/right 48, top 48, bottom 70%s" % (
                    colour, state, "; face 10 px lower than normal" if pressed else ""),
                css=css, hide=["lip"] if pressed else [], show=["lip_pressed"] if pressed else [],
                xf={"face": "translate(0 10)"} if pressed else {})
    for colour in ["blue", "yellow"]:
        for state in ["normal", "pressed"]:
            pressed = state == "pressed"
            css = ".btn{fill:%s}.btn_d{fill:%s}" % (P[colour], P[colour + "_d"])
            job("button_round_%s_%s.png" % (colour, state), "button_round.svg", 160, 160,
                "round %s icon button, %s (put an icon on it)" % (colour, state),
                css=css, xf={"face": "translate(0 8)"} if pressed else {},
                hide=["lip"] if pressed else [], show=["lip_pressed"] if pressed else [])
    for kind in ["sfx", "music"]:
        for state in ["on", "off"]:
            job("sound_%s_%s.png" % (kind, state), "sound_icon.svg", 160, 160,
                "%s switch icon, %s" % ("effects" if kind == "sfx" else "music", state),
                show=["glyph_" + kind] + (["off"] if state == "off" else ["on_waves"] if kind == "sfx" else []),
                hide=(["glyph_music"] if kind == "sfx" else ["glyph_sfx"]) +
                     (["on_waves"] if state == "off" or kind == "music" else []) +
                     (["off"] if state == "on" else []),
                css=(".btn{fill:%s}.btn_d{fill:%s}" % (P["grey"], P["grey_d"])) if state == "off" else
                    (".btn{fill:%s}.btn_d{fill:%s}" % (P["blue"], P["blue_d"])))
    job("switch_left.png", "switch.svg", 240, 120, "two-way switch, knob on the left (left hand, fixed joystick)",
        xf={"knob": "translate(0 0)"})
    job("switch_right.png", "switch.svg", 240, 120, "two-way switch, knob on the right (right hand, dynamic joystick)",
        xf={"knob": "translate(120 0)"})
    job("gear.png", "gear.svg", 160, 160, "settings button: round yellow button with a cog")
    job("check.png", "check.svg", 120, 120, "tick of a check box")
    job("logo.png", "logo.svg", 1000, 440, "title logo \"Dravolen\" with a flying slipper")
    job("menu_background.png", "menu_background.svg", 1080, 1920,
        "menu background, full screen portrait: sunburst sky, clouds, grass hill")

    section("Power-up cards (UI)")
    job("card_front.png", "card_front.svg", 300, 420,
        "card front frame: picture window 220 x 220 px at (40, 36) from the top-left, "
        "name ribbon 260 x 96 px at (20, 290)")
    job("card_frame.png", "card_frame.svg", 300, 420, "reward card frame over the card's picture")
    job("card_back.png", "card_back.svg", 300, 420, "card back")
    job("card_highlight.png", "card_highlight.svg", 340, 460,
        "hand card highlight: glowing rim round a 300 x 420 card centred in it, clear inside")
    icons = [
        ("ghost", "GhostTeks: ghost mode"),
        ("aim_line", "AimLineTeks: longer aim line"),
        ("slow_swing", "SlowSwingTeks: slower swing meter"),
        ("enlarge_tsinelas", "EnlargeTsinelasTeks: enlarged slipper"),
        ("recover_tsinelas", "RecoverTsinelasTeks: recall all slippers"),
        ("golden", "GoldenTeks: golden slipper"),
        ("clear_field", "ClearFieldTeks: clear the field items"),
        ("coin", "CoinTeks: coins"),
        ("base_multiplier", "BaseMultiplierTeks: higher base multiplier"),
        ("movement", "MovementTeks: higher top speed"),
        ("control", "ControlTeks: better grip"),
        ("increase_tsinelas", "IncreaseTsinelasTeks: one more slipper"),
        ("reward", "the \"???\" hand card: a further reward selection"),
    ]
    for name, what in icons:
        job("card_icon_%s.png" % name, "card_icon_%s.svg" % name, 220, 220, "card picture, " + what)
    return U


def hit_frame(i):
    """One burst drawn at four moments: a flash, the full star, then breaking up."""
    scale = [0.45, 0.8, 0.92, 1.0][i]
    opacity = [1, 1, 0.8, 0.45][i]
    return dict(
        xf={"burst": "translate(64 64) scale(%s) rotate(%d) translate(-64 -64)" % (scale, i * 12)},
        attrs={"burst": {"opacity": str(opacity)}},
        show=["sparks"] if i >= 1 else [],
        hide=["core"] if i >= 3 else [])


# ---------------------------------------------------------------- rendering

def find(root, ident):
    for el in root.iter():
        if el.get("id") == ident:
            return el
    return None


def apply_variant(j):
    path = os.path.join(ART, j.svg)
    tree = ET.parse(path)
    root = tree.getroot()

    def need(ident):
        el = find(root, ident)
        if el is None:
            raise SystemExit("gen_art: %s: no element with id '%s' (for %s)" % (j.svg, ident, j.out))
        return el

    for ident in j.show:
        need(ident).set("display", "inline")
    for ident in j.hide:
        need(ident).set("display", "none")
    for ident, t in j.xf.items():
        need(ident).set("transform", t)
    for ident, attrs in j.attrs.items():
        el = need(ident)
        for k, v in attrs.items():
            el.set(k, v)
    if j.css:
        style = ET.SubElement(root, "{%s}style" % SVG_NS)
        style.text = j.css
    if j.silhouette:
        defs = ET.SubElement(root, "{%s}defs" % SVG_NS)
        defs.append(ET.fromstring(SILHOUETTE_FILTER))
        g = ET.Element("{%s}g" % SVG_NS, {"filter": "url(#gen_silhouette)"})
        for child in list(root):
            if child.tag in ("{%s}defs" % SVG_NS, "{%s}style" % SVG_NS):
                continue
            root.remove(child)
            g.append(child)
        root.append(g)
    return ET.tostring(root, encoding="unicode")


def check_palette(name, text):
    bad = sorted({c.lower() for c in re.findall(r"#[0-9a-fA-F]{6}\b|#[0-9a-fA-F]{3}\b", text)} - ALLOWED)
    if bad:
        raise SystemExit("gen_art: %s uses colours outside the palette: %s" % (name, ", ".join(bad)))


def render(j, tmpdir):
    text = apply_variant(j)
    check_palette(j.svg, text)
    src = os.path.join(tmpdir, j.out + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(text)
    dst = os.path.join(OUT, j.out)
    subprocess.run(["rsvg-convert", "-w", str(j.w), "-h", str(j.h), "-f", "png", "-o", dst, src],
                   check=True, cwd=ART)
    return dst


def write_manifest():
    lines = [
        "# Sprites",
        "",
        "Generated by `tools/gen_art.py` from the SVGs in `tools/art/`; do not edit by hand.",
        "",
        "World sprites are drawn at 100 pixels per world unit (a 128 px sprite is 1.28 units wide).",
        "UI sprites are sized for the 1080 x 1920 reference canvas. Characters face right;",
        "flip horizontally for left. Pivot is the centre unless the line says otherwise.",
        "Frame sets are numbered from 0 and share one size.",
        "",
    ]
    current = None
    for j in JOBS:
        if j.section != current:
            current = j.section
            lines += ["", "## " + current, ""]
            if current in NOTES:
                lines += [NOTES[current], ""]
            lines += ["| file | size (px) | shows | pivot |", "|---|---|---|---|"]
        lines.append("| `%s` | %d x %d | %s | %s |" % (j.out, j.w, j.h, j.desc.replace("|", "/"), j.pivot))
    lines.append("")
    with open(os.path.join(OUT, "MANIFEST.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    args = sys.argv[1:]
    check_only = "--check" in args
    only = set(args[args.index("--only") + 1:]) if "--only" in args else None
    build_jobs()
    names = [j.out for j in JOBS]
    dupes = {n for n in names if names.count(n) > 1}
    if dupes:
        raise SystemExit("gen_art: duplicate outputs: " + ", ".join(sorted(dupes)))
    if check_only:
        for j in JOBS:
            check_palette(j.svg, apply_variant(j))
        print("gen_art: %d sprites check out" % len(JOBS))
        return
    if shutil.which("rsvg-convert") is None:
        raise SystemExit("gen_art: rsvg-convert not found (Debian package librsvg2-bin)")
    os.makedirs(OUT, exist_ok=True)
    if only:
        with tempfile.TemporaryDirectory() as tmp:
            for j in JOBS:
                if j.svg in only:
                    render(j, tmp)
        return
    # The generator owns the folder: drop sprites that are no longer made.
    for f in os.listdir(OUT):
        if f.endswith(".png") and f not in names:
            os.remove(os.path.join(OUT, f))
    with tempfile.TemporaryDirectory() as tmp:
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            list(pool.map(lambda j: render(j, tmp), JOBS))
    write_manifest()
    total = sum(os.path.getsize(os.path.join(OUT, n)) for n in names)
    print("gen_art: wrote %d sprites (%.1f KiB) and MANIFEST.md" % (len(JOBS), total / 1024))


if __name__ == "__main__":
    main()
