#!/usr/bin/env python3
"""Synthesises Dravolen's sound effects and music loops into assets/audio/.

Standard library only, and deterministic: every clip draws its noise from its own
generator seeded from the clip's name, so running this again rewrites byte-identical
files. The WAVs are committed, so a build never needs this script.

    python3 tools/gen_sounds.py            # writes assets/audio/sfx and assets/audio/music
    python3 tools/gen_sounds.py --out DIR  # writes DIR/sfx and DIR/music instead
"""

import argparse
import math
import os
import random
import struct
import wave
import zlib

SFX_RATE = 44100
MUSIC_RATE = 22050
PEAK = 10.0 ** (-3.0 / 20.0)  # -3 dBFS: headroom for voices the game stacks up
TAU = 2.0 * math.pi
BASE_SEED = 0x0D2A701E


def rng_for(name):
    # crc32 rather than hash(): str hashes change between runs.
    return random.Random(BASE_SEED ^ zlib.crc32(name.encode("utf-8")))


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


# ----------------------------------------------------------------------------------------
# Buffers


def silence(seconds, sr):
    return [0.0] * int(round(seconds * sr))


def mix(dst, src, at_seconds, sr, gain=1.0):
    """Adds src into dst starting at at_seconds; whatever overhangs the end is dropped."""
    start = int(round(at_seconds * sr))
    end = min(len(dst), start + len(src))
    for i in range(max(0, start), end):
        dst[i] += src[i - start] * gain


def mix_wrapped(dst, src, start, gain=1.0):
    """Adds src into a loop buffer; the overhang wraps to the start so tails join the seam."""
    n = len(dst)
    for i, v in enumerate(src):
        dst[(start + i) % n] += v * gain


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def scale(a, g):
    return [x * g for x in a]


def add(*bufs):
    n = max(len(b) for b in bufs)
    out = [0.0] * n
    for b in bufs:
        for i, v in enumerate(b):
            out[i] += v
    return out


def noise(n, rng):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n)]


# ----------------------------------------------------------------------------------------
# Envelopes (functions of time in seconds, sampled into a buffer)


def envelope(n, sr, fn):
    return [fn(i / sr) for i in range(n)]


def perc(attack, decay):
    """A struck shape: a short raised-cosine rise, then exponential fall."""

    def fn(t):
        if t < attack:
            return 0.5 - 0.5 * math.cos(math.pi * t / attack)
        return math.exp(-(t - attack) / decay)

    return fn


def adsr(attack, decay, sustain, hold_until, release):
    def fn(t):
        if t < attack:
            level = t / attack
        elif t < attack + decay:
            level = 1.0 - (1.0 - sustain) * (t - attack) / decay
        else:
            level = sustain
        if t > hold_until:
            level *= max(0.0, 1.0 - (t - hold_until) / release)
        return level

    return fn


def swell(n, peak_at):
    """A sin-shaped rise and fall peaking at fraction peak_at of the buffer."""
    out = []
    p = max(1, int(n * peak_at))
    for i in range(n):
        if i < p:
            x = i / p
        else:
            x = 1.0 - (i - p) / max(1, n - p)
        out.append(math.sin(0.5 * math.pi * x) ** 2)
    return out


# ----------------------------------------------------------------------------------------
# Oscillators


def _blep(t, dt):
    # PolyBLEP: rounds off the jump of a naive saw/square so the lead stays clean of aliasing.
    if t < dt:
        t /= dt
        return t + t - t * t - 1.0
    if t > 1.0 - dt:
        t = (t - 1.0) / dt
        return t * t + t + t + 1.0
    return 0.0


def osc(n, sr, freq, shape="sine", pw=0.5, phase=0.0):
    """freq is a number or a function of time in seconds."""
    out = [0.0] * n
    ph = phase % 1.0
    fixed = not callable(freq)
    sin = math.sin
    for i in range(n):
        f = freq if fixed else freq(i / sr)
        dt = f / sr
        if shape == "sine":
            v = sin(TAU * ph)
        elif shape == "saw":
            v = 2.0 * ph - 1.0 - _blep(ph, dt)
        elif shape == "square":
            v = (1.0 if ph < pw else -1.0) + _blep(ph, dt) - _blep((ph - pw) % 1.0, dt)
        elif shape == "tri":
            v = 1.0 - 4.0 * abs(ph - 0.5)
        else:
            raise ValueError(shape)
        out[i] = v
        ph += dt
        ph -= math.floor(ph)
    return out


def partials(n, sr, f0, ratios, amps, decays, rng=None, attack=0.0015):
    """Inharmonic modal bank: cans, bells, glockenspiel bars."""
    out = [0.0] * n
    for ratio, amp, decay in zip(ratios, amps, decays):
        f = f0 * ratio
        if f >= 0.45 * sr:
            continue
        phase = rng.random() if rng else 0.0
        w = TAU * f / sr
        for i in range(n):
            t = i / sr
            e = math.exp(-t / decay)
            if e < 1e-4:
                break
            if t < attack:
                e *= t / attack
            out[i] += amp * e * math.sin(w * i + TAU * phase)
    return out


# ----------------------------------------------------------------------------------------
# Filters


class Biquad:
    """RBJ cookbook biquad in transposed direct form II."""

    def __init__(self, kind, freq, q, sr):
        self.kind, self.sr = kind, sr
        self.z1 = self.z2 = 0.0
        self.set(freq, q)

    def set(self, freq, q):
        freq = min(max(freq, 10.0), 0.45 * self.sr)
        w = TAU * freq / self.sr
        c, s = math.cos(w), math.sin(w)
        alpha = s / (2.0 * q)
        if self.kind == "lowpass":
            b0, b1, b2 = (1 - c) / 2, 1 - c, (1 - c) / 2
        elif self.kind == "highpass":
            b0, b1, b2 = (1 + c) / 2, -(1 + c), (1 + c) / 2
        elif self.kind == "bandpass":
            b0, b1, b2 = alpha, 0.0, -alpha
        else:
            raise ValueError(self.kind)
        a0 = 1 + alpha
        self.b0, self.b1, self.b2 = b0 / a0, b1 / a0, b2 / a0
        self.a1, self.a2 = -2 * c / a0, (1 - alpha) / a0

    def run(self, x):
        b0, b1, b2, a1, a2 = self.b0, self.b1, self.b2, self.a1, self.a2
        z1, z2 = self.z1, self.z2
        out = [0.0] * len(x)
        for i, v in enumerate(x):
            y = b0 * v + z1
            z1 = b1 * v - a1 * y + z2
            z2 = b2 * v - a2 * y
            out[i] = y
        self.z1, self.z2 = z1, z2
        return out


def filt(x, sr, kind, freq, q=0.707, block=32):
    """freq may be a function of time: the coefficients then follow it every block samples."""
    if not callable(freq):
        return Biquad(kind, freq, q, sr).run(x)
    bq = Biquad(kind, freq(0.0), q, sr)
    out = []
    for start in range(0, len(x), block):
        bq.set(freq(start / sr), q)
        out.extend(bq.run(x[start:start + block]))
    return out


def filt_loop(x, sr, kind, freq, q=0.707):
    """Filters a loop as if it had been playing already, so the seam shows no filter start."""
    bq = Biquad(kind, freq, q, sr)
    bq.run(x)
    return bq.run(x)


def echo(x, sr, taps, tail=0.0):
    out = x + [0.0] * int(tail * sr)
    for delay, gain in taps:
        d = int(round(delay * sr))
        for i, v in enumerate(x):
            if i + d < len(out):
                out[i + d] += v * gain
    return out


def echo_loop(x, sr, taps):
    n = len(x)
    out = list(x)
    for delay, gain in taps:
        d = int(round(delay * sr))
        for i, v in enumerate(x):
            out[(i + d) % n] += v * gain
    return out


# ----------------------------------------------------------------------------------------
# Finishing


def dc_block(x, sr, cutoff=20.0):
    r = math.exp(-TAU * cutoff / sr)
    out = [0.0] * len(x)
    prev_x = prev_y = 0.0
    for i, v in enumerate(x):
        y = v - prev_x + r * prev_y
        prev_x, prev_y = v, y
        out[i] = y
    return out


def normalise(x, peak=PEAK):
    m = max(abs(v) for v in x)
    return [v * peak / m for v in x] if m > 0 else x


def finish_sfx(x, sr, fade_in=0.001, fade_out=0.02):
    """Removes DC, rounds both ends off to zero (no click at start or cut-off) and sets the peak."""
    x = dc_block(x, sr)
    n = len(x)
    fi, fo = max(1, int(fade_in * sr)), max(1, int(fade_out * sr))
    for i in range(min(fi, n)):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(min(fo, n)):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    return normalise(x)


def soft_clip(x, drive):
    # Tames the drum peaks of the loops so the -3 dBFS peak leaves the mix audible.
    t = math.tanh(drive)
    return [math.tanh(drive * v) / t for v in x]


def write_wav(path, samples, sr):
    ints = [int(round(max(-1.0, min(1.0, v)) * 32767.0)) for v in samples]
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(struct.pack("<%dh" % len(ints), *ints))


# ----------------------------------------------------------------------------------------
# Building blocks shared by several effects


def metal_strike(sr, rng, f0, length, ring, brightness=1.0, click_gain=0.7):
    """A struck thin-walled can: inharmonic modes plus a short bright click."""
    n = int(length * sr)
    # The thin wall rings far up; the top modes make it sound tinny rather than like a bell.
    ratios = [1.0, 1.59, 2.33, 2.87, 3.71, 4.62, 5.94, 7.31, 9.2, 11.6, 14.1]
    ratios = [r * (1.0 + 0.015 * (rng.random() - 0.5)) for r in ratios]
    amps = [1.0, 0.8, 0.75, 0.6] + [a * brightness for a in (0.5, 0.4, 0.3, 0.22, 0.2, 0.15, 0.1)]
    decays = [ring * d for d in (1.0, 0.8, 0.9, 0.55, 0.5, 0.4, 0.3, 0.25, 0.2, 0.15, 0.12)]
    body = partials(n, sr, f0, ratios, amps, decays, rng)
    click = filt(noise(int(0.012 * sr), rng), sr, "highpass", 2500.0)
    click = mul(click, envelope(len(click), sr, perc(0.0003, 0.003)))
    mix(body, click, 0.0, sr, click_gain)
    return body


def thud(sr, rng, f_start, f_end, sweep, decay, length):
    n = int(length * sr)
    tone = osc(n, sr, lambda t: f_end + (f_start - f_end) * math.exp(-t / sweep))
    tone = mul(tone, envelope(n, sr, perc(0.002, decay)))
    dirt = filt(noise(n, rng), sr, "lowpass", 600.0)
    dirt = mul(dirt, envelope(n, sr, perc(0.001, decay * 0.4)))
    return add(tone, scale(dirt, 0.5))


def bell(sr, f0, length, decay, bright=1.0):
    """A bright struck bar; used by the pings and chimes."""
    return partials(int(length * sr), sr, f0, [1.0, 2.0, 2.76, 4.1, 5.4],
                    [1.0, 0.35, 0.3 * bright, 0.12 * bright, 0.1 * bright],
                    [decay, decay * 0.6, decay * 0.4, decay * 0.25, decay * 0.2])


def swept_noise(sr, rng, length, freq_fn, q, peak_at):
    n = int(length * sr)
    x = filt(noise(n, rng), sr, "bandpass", freq_fn, q)
    return mul(x, swell(n, peak_at))


# ----------------------------------------------------------------------------------------
# The effects. Each takes (sr, rng) and returns samples before finishing.


def sfx_whistle(sr, rng):
    # A referee's pea whistle: a high tone whose pea rattles it at ~28 Hz, plus breath.
    length = 0.5
    n = int(length * sr)
    trill = lambda t: math.sin(TAU * 28.0 * t)
    f = lambda t: 2750.0 + 140.0 * trill(t) + 60.0 * min(1.0, t / 0.05)
    tone = osc(n, sr, f)
    tone2 = osc(n, sr, lambda t: 2.0 * f(t))
    am = [0.72 + 0.28 * trill(i / sr) for i in range(n)]
    env = envelope(n, sr, adsr(0.015, 0.05, 0.85, length - 0.09, 0.09))
    breath = filt(filt(noise(n, rng), sr, "bandpass", 3000.0, 2.0), sr, "lowpass", 7000.0)
    out = add(tone, scale(tone2, 0.12), scale(breath, 0.3))
    return mul(mul(out, am), env)


def sfx_lata_hit(sr, rng):
    # The slipper smacks the can: a hard bright strike with a ringing body and a dull knock.
    strike = metal_strike(sr, rng, 610.0, 0.5, 0.16, brightness=1.2)
    knock = thud(sr, rng, 260.0, 120.0, 0.02, 0.03, 0.1)
    out = add(strike, scale(knock, 0.8))
    return out


def sfx_lata_drop(sr, rng):
    # The can lands and bounces: impacts closing in, each with its own spot on the can.
    out = silence(0.8, sr)
    mix(out, thud(sr, rng, 180.0, 80.0, 0.02, 0.05, 0.15), 0.0, sr, 0.9)
    times = [0.0, 0.12, 0.21, 0.275, 0.32, 0.352, 0.376, 0.394]
    for k, t in enumerate(times):
        level = 0.82 ** (k * 1.6)
        f0 = 560.0 * (1.0 + 0.18 * (rng.random() - 0.5))
        hit = metal_strike(sr, rng, f0, 0.4, 0.07 + 0.02 * rng.random(), brightness=0.9)
        mix(out, hit, t, sr, level)
    return out


def sfx_drop_bok(sr, rng):
    # The player trips: a scuff, then the body meets the ground with a hollow "bok".
    out = silence(0.45, sr)
    scuff = filt(noise(int(0.07 * sr), rng), sr, "bandpass", 1400.0, 0.8)
    scuff = mul(scuff, swell(len(scuff), 0.3))
    mix(out, scuff, 0.0, sr, 0.35)
    mix(out, thud(sr, rng, 170.0, 55.0, 0.04, 0.09, 0.38), 0.055, sr, 1.0)
    bok = filt(noise(int(0.2 * sr), rng), sr, "bandpass", 330.0, 9.0)
    bok = mul(bok, envelope(len(bok), sr, perc(0.001, 0.035)))
    mix(out, bok, 0.055, sr, 2.2)
    return out


def sfx_step(sr, rng):
    # One footstep on packed dirt: heel then toe.
    out = silence(0.13, sr)
    for at, level in ((0.0, 1.0), (0.035, 0.45)):
        n = int(0.09 * sr)
        grit = filt(noise(n, rng), sr, "lowpass", 1900.0)
        grit = mul(grit, envelope(n, sr, perc(0.002, 0.016)))
        mix(out, grit, at, sr, level)
        mix(out, thud(sr, rng, 120.0, 70.0, 0.01, 0.018, 0.08), at, sr, 0.6 * level)
    return out


def sfx_whoosh1(sr, rng):
    # Something swings in: air rising in pitch and loudest near the end.
    a = swept_noise(sr, rng, 0.36, lambda t: 450.0 * (6.5 ** (t / 0.36)), 1.6, 0.68)
    b = swept_noise(sr, rng, 0.36, lambda t: 900.0 * (5.0 ** (t / 0.36)), 2.5, 0.72)
    return add(a, scale(b, 0.4))


def sfx_whoosh2(sr, rng):
    # Something swings away: air falling in pitch, loudest early, darker than the arrival.
    a = swept_noise(sr, rng, 0.42, lambda t: 2900.0 * (0.12 ** (t / 0.42)), 1.4, 0.3)
    b = swept_noise(sr, rng, 0.42, lambda t: 1500.0 * (0.2 ** (t / 0.42)), 2.2, 0.25)
    return filt(add(a, scale(b, 0.5)), sr, "lowpass", 3500.0)


def sfx_tayadash(sr, rng):
    # The guard lunges: a fast zip with a growl under it, rising then falling like a pass-by.
    length = 0.32
    n = int(length * sr)
    sweep = lambda t: 350.0 + 2300.0 * math.sin(math.pi * min(1.0, t / length)) ** 1.5
    air = mul(filt(noise(n, rng), sr, "bandpass", sweep, 3.0), swell(n, 0.45))
    growl = osc(n, sr, lambda t: 95.0 + 120.0 * math.sin(math.pi * t / length), "saw")
    growl = filt(growl, sr, "lowpass", 700.0)
    growl = mul(growl, swell(n, 0.4))
    chirp = osc(n, sr, lambda t: 300.0 + 900.0 * (t / length))
    chirp = mul(chirp, envelope(n, sr, perc(0.02, 0.06)))
    return add(air, scale(growl, 0.45), scale(chirp, 0.18))


def sfx_cardshuffle(sr, rng):
    # One card flicking in: a quick riffle of paper flaps and a last snap.
    out = silence(0.26, sr)
    t = 0.0
    gap = 0.024
    for k in range(7):
        n = int(0.02 * sr)
        flap = filt(noise(n, rng), sr, "highpass", 1800.0 + 800.0 * rng.random())
        flap = mul(flap, envelope(n, sr, perc(0.0008, 0.004)))
        mix(out, flap, t, sr, 0.45 + 0.35 * rng.random())
        t += gap
        gap *= 0.9
    snap_n = int(0.08 * sr)
    snap = add(filt(noise(snap_n, rng), sr, "bandpass", 1100.0, 1.2),
               scale(filt(noise(snap_n, rng), sr, "highpass", 3500.0), 0.6))
    snap = mul(snap, envelope(snap_n, sr, perc(0.001, 0.012)))
    mix(out, snap, t + 0.01, sr, 1.3)
    return out


def sfx_bubble_splash(sr, rng):
    # A field item pops: a wet splash and a cluster of bubbles, each rising in pitch.
    out = silence(0.7, sr)
    splash_n = int(0.3 * sr)
    splash = filt(noise(splash_n, rng), sr, "bandpass", 2200.0, 0.9)
    splash = mul(splash, envelope(splash_n, sr, perc(0.004, 0.05)))
    mix(out, splash, 0.0, sr, 0.35)
    bubbles = [(0.0, 340.0, 0.09, 1.0)]
    for _ in range(10):
        bubbles.append((0.03 + 0.42 * rng.random() ** 1.4, 450.0 + 1100.0 * rng.random(),
                        0.035 + 0.04 * rng.random(), 0.35 + 0.45 * rng.random()))
    for at, f0, dur, level in bubbles:
        n = int(dur * 1.6 * sr)
        blip = osc(n, sr, lambda t, f0=f0, dur=dur: f0 * (1.0 + 1.8 * t / dur))
        blip = mul(blip, envelope(n, sr, perc(0.002, dur * 0.4)))
        mix(out, blip, at, sr, level)
    return out


def sfx_uiclick(sr, rng):
    # A crisp button click.
    n = int(0.06 * sr)
    tick = mul(osc(n, sr, 1850.0), envelope(n, sr, perc(0.0005, 0.009)))
    top = mul(osc(n, sr, 3700.0), envelope(n, sr, perc(0.0003, 0.004)))
    snap = filt(noise(n, rng), sr, "highpass", 4000.0)
    snap = mul(snap, envelope(n, sr, perc(0.0002, 0.0015)))
    return add(tick, scale(top, 0.5), scale(snap, 0.6))


def sfx_teksscroll(sr, rng):
    # The highlight moving over the hand: a soft wooden tick, lower and rounder than a click.
    n = int(0.05 * sr)
    tick = mul(osc(n, sr, lambda t: 1000.0 - 1500.0 * t), envelope(n, sr, perc(0.0008, 0.007)))
    over = mul(osc(n, sr, 2350.0), envelope(n, sr, perc(0.0005, 0.003)))
    tap = filt(noise(n, rng), sr, "bandpass", 1600.0, 2.0)
    tap = mul(tap, envelope(n, sr, perc(0.0005, 0.002)))
    return add(tick, scale(over, 0.25), scale(tap, 0.5))


def sfx_ghost(sr, rng):
    # Ghost mode: a wavering "wooOOooo" that glides up and sighs down, with air and echoes.
    length = 1.0
    n = int(length * sr)

    def pitch(t):
        glide = 440.0 * (1.0 + 0.5 * math.sin(math.pi * min(1.0, t / 0.45)))
        if t > 0.45:
            glide = 440.0 * (0.9 ** ((t - 0.45) / 0.55))
        return glide * (1.0 + 0.03 * math.sin(TAU * 6.0 * t))

    voice = osc(n, sr, pitch)
    fifth = osc(n, sr, lambda t: pitch(t) * 1.5 * 1.004, "tri")
    air = filt(noise(n, rng), sr, "bandpass", lambda t: 900.0 + 600.0 * math.sin(TAU * 2.0 * t), 3.0)
    trem = [0.8 + 0.2 * math.sin(TAU * 4.0 * i / sr) for i in range(n)]
    env = envelope(n, sr, adsr(0.18, 0.2, 0.8, 0.55, 0.45))
    out = mul(mul(add(voice, scale(fifth, 0.3), scale(air, 0.5)), trem), env)
    return echo(out, sr, [(0.11, 0.35), (0.23, 0.18)], tail=0.25)


def sfx_hurt(sr, rng):
    # The guard tags the player: a thump and a short voiced "oof" (formants of o sliding to u).
    length = 0.36
    n = int(length * sr)
    src = osc(n, sr, lambda t: 200.0 * 2.0 ** (-1.7 * t), "saw")
    src = add(src, scale(noise(n, rng), 0.08))
    f1 = filt(src, sr, "bandpass", lambda t: 560.0 - 500.0 * t, 5.0)
    f2 = filt(src, sr, "bandpass", lambda t: 980.0 - 600.0 * t, 7.0)
    f3 = filt(src, sr, "bandpass", 2500.0, 10.0)
    vowel = add(f1, scale(f2, 0.6), scale(f3, 0.2))
    vowel = mul(vowel, envelope(n, sr, adsr(0.012, 0.08, 0.6, 0.2, 0.1)))
    out = silence(length, sr)
    mix(out, vowel, 0.0, sr, 1.0)
    fric_n = int(0.12 * sr)
    fric = filt(filt(noise(fric_n, rng), sr, "highpass", 1800.0), sr, "lowpass", 6500.0)
    fric = mul(fric, swell(fric_n, 0.3))
    mix(out, fric, 0.22, sr, 0.09)
    mix(out, thud(sr, rng, 140.0, 60.0, 0.015, 0.03, 0.1), 0.0, sr, 0.35)
    return out


def sfx_score(sr, rng):
    # One step of the score count-up: a short square coin-blip, two quick notes.
    out = silence(0.1, sr)
    for at, note, dur in ((0.0, 83, 0.03), (0.028, 88, 0.07)):
        n = int(dur * sr)
        blip = osc(n, sr, midi_hz(note), "square", 0.5)
        blip = filt(blip, sr, "lowpass", 7000.0)
        blip = mul(blip, envelope(n, sr, perc(0.002, 0.018)))
        mix(out, blip, at, sr, 0.7)
    return out


def sfx_multiplier(sr, rng):
    # One step of the multiplier count-up: a glassy "bling" that leaps up an octave.
    out = silence(0.3, sr)
    mix(out, bell(sr, midi_hz(88), 0.3, 0.06), 0.0, sr, 0.6)
    mix(out, bell(sr, midi_hz(100), 0.27, 0.09), 0.035, sr, 0.8)
    sparkle = filt(noise(int(0.1 * sr), rng), sr, "highpass", 7000.0)
    sparkle = mul(sparkle, envelope(len(sparkle), sr, perc(0.003, 0.02)))
    mix(out, sparkle, 0.035, sr, 0.15)
    return out


def sfx_recover(sr, rng):
    # The last slipper picked up: a soft three-note rising chime.
    out = silence(0.5, sr)
    for k, note in enumerate((79, 86, 91)):
        mix(out, bell(sr, midi_hz(note), 0.5 - 0.07 * k, 0.16, bright=0.7), 0.07 * k, sr,
            0.6 + 0.15 * k)
    return out


def sfx_accuracy_stop(sr, rng):
    # The swing meter stops: a single clear ding.
    n = int(0.75 * sr)
    ding = partials(n, sr, midi_hz(84), [1.0, 2.0, 2.76, 3.0, 5.4, 8.93],
                    [1.0, 0.5, 0.45, 0.2, 0.2, 0.08], [0.35, 0.22, 0.16, 0.3, 0.07, 0.04])
    strike = filt(noise(int(0.01 * sr), rng), sr, "highpass", 5000.0)
    strike = mul(strike, envelope(len(strike), sr, perc(0.0002, 0.002)))
    mix(ding, strike, 0.0, sr, 0.4)
    return ding


def sfx_use_teks(sr, rng):
    # A hand card played: a quick upward flick, then a bright plucked major third.
    out = silence(0.45, sr)
    flick = swept_noise(sr, rng, 0.13, lambda t: 800.0 * (8.0 ** (t / 0.13)), 2.0, 0.85)
    mix(out, flick, 0.0, sr, 0.6)
    for note in (76, 80, 83):
        n = int(0.33 * sr)
        pluck = filt(osc(n, sr, midi_hz(note), "square", 0.3), sr, "lowpass",
                     lambda t: 1500.0 + 6000.0 * math.exp(-t / 0.05))
        pluck = mul(pluck, envelope(n, sr, perc(0.002, 0.09)))
        mix(out, pluck, 0.11, sr, 0.3)
    mix(out, bell(sr, midi_hz(95), 0.3, 0.08), 0.11, sr, 0.25)
    return out


def sfx_select_reward(sr, rng):
    # A reward card chosen: a rising glissando into a sparkling major chord.
    out = silence(0.65, sr)
    gl_n = int(0.12 * sr)
    gliss = osc(gl_n, sr, lambda t: midi_hz(72) * 2.0 ** (t / 0.12), "tri")
    mix(out, mul(gliss, swell(gl_n, 0.8)), 0.0, sr, 0.35)
    for k, note in enumerate((84, 88, 91, 96)):
        mix(out, bell(sr, midi_hz(note), 0.5, 0.14), 0.11 + 0.03 * k, sr, 0.45)
        n = int(0.35 * sr)
        body = filt(osc(n, sr, midi_hz(note - 12), "saw"), sr, "lowpass", 4000.0)
        mix(out, mul(body, envelope(n, sr, perc(0.004, 0.1))), 0.11 + 0.03 * k, sr, 0.12)
    sparkle = filt(noise(int(0.4 * sr), rng), sr, "highpass", 8000.0)
    sparkle = mul(sparkle, [0.5 + 0.5 * math.sin(TAU * 22.0 * i / sr) for i in range(len(sparkle))])
    sparkle = mul(sparkle, envelope(len(sparkle), sr, perc(0.02, 0.1)))
    mix(out, sparkle, 0.12, sr, 0.12)
    return out


def sfx_mystery(sr, rng):
    # The clear-field card: a whole-tone shimmer climbing over a swelling tritone.
    length = 1.05
    out = silence(length, sr)
    n = int(length * sr)
    pad = add(osc(n, sr, midi_hz(60) * 1.003, "tri"), osc(n, sr, midi_hz(66) * 0.997, "tri"))
    pad = filt(pad, sr, "lowpass", lambda t: 500.0 + 2500.0 * t / length)
    pad = mul(pad, envelope(n, sr, adsr(0.35, 0.2, 0.8, 0.75, 0.3)))
    mix(out, pad, 0.0, sr, 0.35)
    for k, note in enumerate((72, 74, 76, 78, 80, 82, 84, 86)):
        tn = int(0.45 * sr)
        f = midi_hz(note)
        tone = osc(tn, sr, lambda t, f=f: f * (1.0 + 0.008 * math.sin(TAU * 7.0 * t)))
        tone = add(tone, scale(osc(tn, sr, 3.0 * f), 0.15))
        tone = mul(tone, envelope(tn, sr, perc(0.01, 0.12)))
        mix(out, tone, 0.07 * k, sr, 0.32)
    return echo(out, sr, [(0.13, 0.3)])[:n]


def brass_note(sr, note, length, level=1.0, vibrato=0.0, bend=0.0):
    """A brassy saw: the filter opens with each attack, as a horn's tone brightens with effort."""
    n = int(length * sr)
    f0 = midi_hz(note)

    def f(t):
        vib = vibrato * min(1.0, t / 0.4) * math.sin(TAU * 5.2 * t)
        return f0 * 2.0 ** ((vib + bend * max(0.0, t - length * 0.6) / length) / 12.0)

    tone = add(osc(n, sr, f, "saw"), scale(osc(n, sr, lambda t: f(t) * 1.005, "saw"), 0.6))
    tone = filt(tone, sr, "lowpass",
                lambda t: 500.0 + 3000.0 * math.exp(-t / 0.12) + 800.0 * min(1.0, t / 0.3), 1.2)
    tone = mul(tone, envelope(n, sr, adsr(0.02, 0.08, 0.8, length - 0.08, 0.08)))
    return scale(tone, level)


def sfx_gameover(sr, rng):
    # The match is lost: "wah, wah, wah, waaah" down a semitone at a time, the last one sagging.
    out = silence(2.3, sr)
    t = 0.0
    for note, dur in ((67, 0.36), (66, 0.36), (65, 0.36)):
        mix(out, brass_note(sr, note, dur - 0.03), t, sr)
        t += dur
    mix(out, brass_note(sr, 64, 1.15, vibrato=0.5, bend=-1.0), t, sr)
    bass = mul(osc(int(2.2 * sr), sr, midi_hz(40), "tri"),
               envelope(int(2.2 * sr), sr, adsr(0.05, 0.3, 0.4, 1.9, 0.3)))
    mix(out, bass, 0.0, sr, 0.4)
    return out


def sfx_highscore(sr, rng):
    # A new best: a brass fanfare up the chord, a held C major with a cymbal and sparkles.
    out = silence(2.4, sr)
    t = 0.0
    for note, dur in ((67, 0.11), (72, 0.11), (76, 0.11), (79, 0.22), (76, 0.11)):
        mix(out, brass_note(sr, note, dur - 0.015, 0.8), t, sr)
        t += dur
    for note in (72, 76, 79, 84):
        mix(out, brass_note(sr, note, 1.6, 0.55, vibrato=0.15), t, sr)
    boom = thud(sr, rng, 110.0, 55.0, 0.05, 0.25, 0.8)
    mix(out, boom, t, sr, 1.2)
    cym_n = int(1.6 * sr)
    cym = filt(noise(cym_n, rng), sr, "highpass", 6000.0)
    cym = mul(cym, envelope(cym_n, sr, perc(0.003, 0.5)))
    mix(out, cym, t, sr, 0.18)
    for k in range(7):
        note = (96, 91, 100, 93, 98, 103, 96)[k]
        mix(out, bell(sr, midi_hz(note), 0.4, 0.1), t + 0.12 + 0.13 * k, sr, 0.25)
    return out


# Every clip name exactly as the game asks for it (case and spaces kept).
SFX = {
    "Bubble Splash": sfx_bubble_splash,
    "SELECTREWARD": sfx_select_reward,
    "UIclick": sfx_uiclick,
    "accuracy_stop": sfx_accuracy_stop,
    "cardshuffle": sfx_cardshuffle,
    "drop bok": sfx_drop_bok,
    "gameover": sfx_gameover,
    "ghost": sfx_ghost,
    "highscore": sfx_highscore,
    "hurt": sfx_hurt,
    "lata_drop": sfx_lata_drop,
    "lata_hit": sfx_lata_hit,
    "multiplier": sfx_multiplier,
    "mystery_1": sfx_mystery,
    "recover": sfx_recover,
    "score": sfx_score,
    "step": sfx_step,
    "tayadash": sfx_tayadash,
    "teksscroll": sfx_teksscroll,
    "useTeks": sfx_use_teks,
    "whistle": sfx_whistle,
    "whoosh1": sfx_whoosh1,
    "whoosh2": sfx_whoosh2,
}

# Longer tails for the clips whose ring carries their character.
SFX_FADE_OUT = {"gameover": 0.25, "highscore": 0.3, "ghost": 0.15, "mystery_1": 0.15}


# ----------------------------------------------------------------------------------------
# Music. A loop is a fixed number of 16th-note steps of a whole number of samples, so the
# loop length is exact; every note is mixed with wrap-around, so tails ringing past the end
# sound at the start and the seam is inaudible.


class Loop:
    def __init__(self, sr, step_samples, steps):
        self.sr, self.step = sr, step_samples
        self.buf = [0.0] * (step_samples * steps)

    def put(self, step, samples, gain=1.0):
        mix_wrapped(self.buf, samples, step * self.step, gain)

    def seconds(self, steps):
        return steps * self.step / self.sr


def chord_tones(root, quality):
    return [root + i for i in ((0, 4, 7) if quality == "maj" else (0, 3, 7))]


def voiced(tones, low):
    """Each chord tone moved into the octave starting at low, so the chords move smoothly."""
    return sorted(low + (t - low) % 12 for t in tones)


def kick(sr):
    n = int(0.28 * sr)
    body = osc(n, sr, lambda t: 48.0 + 110.0 * math.exp(-t / 0.03))
    return mul(body, envelope(n, sr, perc(0.001, 0.09)))


def snare(sr, rng):
    n = int(0.2 * sr)
    tone = mul(osc(n, sr, 185.0), envelope(n, sr, perc(0.001, 0.035)))
    rattle = add(filt(noise(n, rng), sr, "bandpass", 1900.0, 0.7),
                 scale(filt(noise(n, rng), sr, "highpass", 5000.0), 0.5))
    rattle = mul(rattle, envelope(n, sr, perc(0.001, 0.06)))
    return add(scale(tone, 0.6), rattle)


def hat(sr, rng, decay):
    # Kept above 6 kHz on purpose: the filter closing on the title screen takes these away first.
    n = int((decay * 6.0 + 0.01) * sr)
    x = filt(filt(noise(n, rng), sr, "highpass", 7000.0), sr, "highpass", 6000.0)
    return mul(x, envelope(n, sr, perc(0.0008, decay)))


def pluck_bass(sr, note, length):
    n = int(length * sr)
    f = midi_hz(note)
    x = add(osc(n, sr, f, "square"), scale(osc(n, sr, f), 0.8))
    x = filt(x, sr, "lowpass", lambda t: 350.0 + 1400.0 * math.exp(-t / 0.05), 1.3)
    return mul(x, envelope(n, sr, adsr(0.003, 0.08, 0.55, length - 0.03, 0.03)))


def stab(sr, notes, length):
    n = int(length * sr)
    x = [0.0] * n
    for note in notes:
        f = midi_hz(note)
        x = add(x, osc(n, sr, f * 1.0035, "saw"), osc(n, sr, f / 1.0035, "saw"))
    x = filt(x, sr, "lowpass", lambda t: 1200.0 + 2500.0 * math.exp(-t / 0.04))
    return mul(x, envelope(n, sr, perc(0.003, 0.07)))


def lead(sr, note, length):
    # A bright narrow pulse with an octave sine on top: plenty of upper harmonics to muffle.
    n = int((length + 0.05) * sr)
    f0 = midi_hz(note)
    f = lambda t: f0 * (1.0 + 0.004 * min(1.0, max(0.0, t - 0.12) / 0.1) * math.sin(TAU * 5.5 * t))
    x = add(osc(n, sr, f, "square", 0.25), scale(osc(n, sr, lambda t: 2.0 * f(t)), 0.25))
    x = filt(x, sr, "lowpass", 7500.0)
    return mul(x, envelope(n, sr, adsr(0.005, 0.06, 0.7, length, 0.05)))


def glock(sr, note):
    return bell(sr, midi_hz(note), 0.4, 0.12)


def endless_theme():
    sr = MUSIC_RATE
    rng = rng_for("endless_theme")
    bars = [("C", 48, "maj"), ("G", 43, "maj"), ("Am", 45, "min"), ("F", 41, "maj"),
            ("C", 48, "maj"), ("G", 43, "maj"), ("F", 41, "maj"), ("G", 43, "maj"),
            ("Am", 45, "min"), ("F", 41, "maj"), ("C", 48, "maj"), ("G", 43, "maj"),
            ("F", 41, "maj"), ("C", 48, "maj"), ("Dm", 38, "min"), ("G", 43, "maj")]
    # (step, length in steps, note) per bar.
    melody = [
        [(0, 2, 76), (2, 2, 79), (4, 3, 84), (7, 1, 79), (8, 2, 81), (10, 2, 79), (12, 4, 76)],
        [(0, 2, 74), (2, 2, 79), (4, 4, 83), (8, 2, 81), (10, 2, 79), (12, 4, 74)],
        [(0, 2, 72), (2, 2, 76), (4, 3, 81), (7, 1, 79), (8, 2, 76), (10, 2, 84), (12, 2, 83),
         (14, 2, 81)],
        [(0, 4, 81), (4, 2, 79), (6, 2, 77), (8, 2, 76), (10, 2, 77), (12, 4, 81)],
        [(0, 2, 76), (2, 2, 79), (4, 3, 84), (7, 1, 79), (8, 2, 81), (10, 2, 79), (12, 4, 76)],
        [(0, 2, 74), (2, 2, 79), (4, 2, 83), (6, 2, 86), (8, 2, 84), (10, 2, 83), (12, 4, 79)],
        [(0, 3, 81), (3, 1, 77), (4, 2, 81), (6, 2, 84), (8, 2, 83), (10, 2, 81), (12, 2, 79),
         (14, 2, 77)],
        [(0, 6, 79), (8, 2, 74), (10, 2, 76), (12, 2, 77), (14, 2, 79)],
        [(0, 3, 81), (3, 1, 76), (4, 2, 81), (6, 2, 84), (8, 4, 88), (12, 2, 86), (14, 2, 84)],
        [(0, 4, 81), (4, 2, 77), (6, 2, 81), (8, 4, 84), (12, 4, 81)],
        [(0, 2, 79), (2, 2, 76), (4, 2, 79), (6, 2, 84), (8, 2, 88), (10, 2, 86), (12, 4, 84)],
        [(0, 4, 83), (4, 2, 79), (6, 2, 83), (8, 6, 86)],
        [(0, 2, 84), (2, 2, 81), (4, 2, 77), (6, 2, 81), (8, 2, 84), (10, 2, 86), (12, 2, 84),
         (14, 2, 81)],
        [(0, 3, 79), (3, 1, 76), (4, 2, 79), (6, 2, 84), (8, 2, 88), (10, 2, 86), (12, 4, 84)],
        [(0, 2, 86), (2, 2, 84), (4, 2, 81), (6, 2, 77), (8, 2, 74), (10, 2, 77), (12, 4, 81)],
        [(0, 4, 79), (4, 2, 83), (6, 2, 86), (8, 2, 83), (10, 2, 79), (12, 2, 77), (14, 2, 74)],
    ]
    # ~140 BPM; a whole number of samples per 16th keeps the loop length exact.
    loop = Loop(sr, 2362, 16 * len(bars))
    step_s = loop.seconds(1)
    drums = Loop(sr, loop.step, 16 * len(bars))
    hats = Loop(sr, loop.step, 16 * len(bars))
    lead_bus = Loop(sr, loop.step, 16 * len(bars))
    k, s = kick(sr), snare(sr, rng)
    closed = [hat(sr, rng, 0.022) for _ in range(4)]
    open_hat = hat(sr, rng, 0.12)

    for b, (_, root, quality) in enumerate(bars):
        base = 16 * b
        last = b == len(bars) - 1
        for st in (0, 8, 10):
            drums.put(base + st, k, 1.0)
        for st in (4, 12):
            drums.put(base + st, s, 0.55)
        if last:
            for st, g in ((13, 0.25), (14, 0.35), (15, 0.45)):
                drums.put(base + st, s, g)
        for st in range(16):
            if st % 2 == 0:
                g = 1.0 if st % 4 == 2 else 0.6
            elif b >= 8:
                g = 0.35
            else:
                continue
            if st == 14 and b % 2 == 1:
                hats.put(base + st, open_hat, 0.8)
            else:
                hats.put(base + st, closed[(b + st) % 4], g)

        tones = chord_tones(root, quality)
        bass_root = root if root < 46 else root - 12
        for j, off in enumerate((0, 12, 0, 12, 0, 12, 7, 12)):
            loop.put(base + 2 * j, pluck_bass(sr, bass_root + off, step_s * 1.8), 0.32)
        chord = voiced(tones, 58)
        stab_sound = stab(sr, chord, 0.22)
        for st in (2, 6, 10, 14):
            loop.put(base + st, stab_sound, 0.07)
        for st, length, note in melody[b]:
            lead_bus.put(base + st, lead(sr, note, length * step_s * 0.85), 0.26)
        if b >= 4:
            arp = voiced(tones, 84) + [voiced(tones, 84)[0] + 12]
            for st in range(16):
                loop.put(base + st, glock(sr, arp[st % 4]), 0.09 if st % 2 == 0 else 0.05)

    lead_wet = echo_loop(lead_bus.buf, sr, [(3 * step_s, 0.28), (6 * step_s, 0.12)])
    out = add(loop.buf, drums.buf, scale(hats.buf, 0.5), lead_wet)
    out = filt_loop(out, sr, "highpass", 25.0)
    out = soft_clip(normalise(out, 1.0), 1.6)
    return normalise(out), sr


def menu_theme():
    sr = MUSIC_RATE
    rng = rng_for("menu_theme")
    bars = [(41, "maj"), (36, "maj"), (38, "min"), (34, "maj"),
            (41, "maj"), (36, "maj"), (34, "maj"), (36, "maj")]
    melody = [
        [(0, 6, 81), (6, 2, 79), (8, 8, 77)],
        [(0, 6, 76), (6, 2, 74), (8, 8, 72)],
        [(0, 4, 74), (4, 4, 77), (8, 8, 81)],
        [(0, 6, 82), (6, 2, 81), (8, 8, 77)],
        [(0, 4, 72), (4, 4, 77), (8, 4, 81), (12, 4, 84)],
        [(0, 8, 79), (8, 4, 76), (12, 4, 72)],
        [(0, 6, 74), (6, 2, 77), (8, 8, 82)],
        [(0, 8, 79), (8, 8, 76)],
    ]
    # 90 BPM exactly: 3675 samples per 16th at 22050 Hz.
    loop = Loop(sr, 3675, 16 * len(bars))
    step_s = loop.seconds(1)
    bell_bus = Loop(sr, loop.step, 16 * len(bars))
    shakers = [mul(filt(noise(int(0.08 * sr), rng), sr, "highpass", 6500.0),
                   envelope(int(0.08 * sr), sr, perc(0.006, 0.025))) for _ in range(3)]

    for b, (root, quality) in enumerate(bars):
        base = 16 * b
        tones = chord_tones(root, quality)
        n = int(loop.seconds(16) * 1.4 * sr)
        pad = [0.0] * n
        for note in voiced(tones, 57):
            f = midi_hz(note)
            pad = add(pad, osc(n, sr, f * 1.002, "tri"), osc(n, sr, f / 1.002, "tri"))
        pad = filt(pad, sr, "lowpass", 1600.0)
        pad = mul(pad, envelope(n, sr, adsr(0.45, 0.5, 0.7, loop.seconds(16), 0.8)))
        loop.put(base, pad, 0.09)
        for st, off in ((0, 0), (8, 7)):
            bn = int(loop.seconds(8) * sr)
            bass = add(osc(bn, sr, midi_hz(root + off)), scale(osc(bn, sr, midi_hz(root + off), "tri"), 0.4))
            bass = mul(bass, envelope(bn, sr, adsr(0.02, 0.3, 0.6, loop.seconds(7), loop.seconds(1))))
            loop.put(base + st, bass, 0.3)
        arp = voiced(tones, 65)
        arp = arp + [arp[0] + 12, arp[1] + 12] + [arp[0] + 12, arp[2], arp[1]]
        for j in range(8):
            an = int(0.5 * sr)
            a = add(osc(an, sr, midi_hz(arp[j])), scale(osc(an, sr, midi_hz(arp[j]) * 2.0), 0.2))
            loop.put(base + 2 * j, mul(a, envelope(an, sr, perc(0.004, 0.16))), 0.12)
            loop.put(base + 2 * j, shakers[j % 3], 0.16 if j % 2 else 0.09)
        for st, length, note in melody[b]:
            bell_bus.put(base + st, bell(sr, midi_hz(note), length * step_s + 0.4, 0.45), 0.2)

    out = add(loop.buf, echo_loop(bell_bus.buf, sr, [(3 * step_s, 0.3), (6 * step_s, 0.15)]))
    out = filt_loop(out, sr, "highpass", 25.0)
    return normalise(out), sr


MUSIC = {"endless_theme": endless_theme, "menu_theme": menu_theme}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "audio"),
                        help="folder that receives sfx/ and music/")
    parser.add_argument("only", nargs="*", help="clip names to make (default: all)")
    args = parser.parse_args()

    sfx_dir = os.path.join(args.out, "sfx")
    music_dir = os.path.join(args.out, "music")
    os.makedirs(sfx_dir, exist_ok=True)
    os.makedirs(music_dir, exist_ok=True)
    unknown = [n for n in args.only if n not in SFX and n not in MUSIC]
    if unknown:
        parser.error("unknown clip name(s): " + ", ".join(unknown))

    for name, make in SFX.items():
        if args.only and name not in args.only:
            continue
        samples = finish_sfx(make(SFX_RATE, rng_for(name)), SFX_RATE,
                             fade_out=SFX_FADE_OUT.get(name, 0.02))
        write_wav(os.path.join(sfx_dir, name + ".wav"), samples, SFX_RATE)
        print("sfx   %-14s %.2f s" % (name, len(samples) / SFX_RATE))
    for name, make in MUSIC.items():
        if args.only and name not in args.only:
            continue
        samples, sr = make()
        write_wav(os.path.join(music_dir, name + ".wav"), samples, sr)
        print("music %-14s %.2f s" % (name, len(samples) / sr))


if __name__ == "__main__":
    main()
