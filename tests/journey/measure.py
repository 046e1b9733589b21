"""What the journey measures in what it recorded: a tone and speech in sound samples, colours and motion in
screen pixels."""

import array
import math
import wave

# Blocks of sound examined one by one: 100 ms.
BLOCK_S = 0.1
# A block carries the tone when this share of its energy is at the tone's frequency, above a floor.
TONE_SHARE = 0.5
TONE_FLOOR_RMS = 30


def tone_share(block, rate, hz):
    """The share of the block's energy at the frequency (Goertzel); about 1 for a pure tone."""
    w = 2 * math.pi * hz / rate
    c = 2 * math.cos(w)
    s1 = s2 = 0.0
    energy = 0.0
    for v in block:
        s0 = v + c * s1 - s2
        s2, s1 = s1, s0
        energy += v * v
    if energy <= 0:
        return 0.0, 0.0
    power = s1 * s1 + s2 * s2 - c * s1 * s2
    return power / (len(block) / 2 * energy), math.sqrt(energy / len(block))


def tone_blocks(samples, rate, hz):
    """How many 100 ms blocks of the samples carry the tone, and how many blocks there are."""
    n = int(rate * BLOCK_S)
    carrying = 0
    blocks = 0
    for i in range(0, len(samples) - n + 1, n):
        share, rms = tone_share(samples[i:i + n], rate, hz)
        blocks += 1
        if share >= TONE_SHARE and rms >= TONE_FLOOR_RMS:
            carrying += 1
    return carrying, blocks


def block_levels(samples, rate):
    """The RMS of each whole 100 ms block of the samples."""
    n = int(rate * BLOCK_S)
    return [math.sqrt(sum(v * v for v in samples[i:i + n]) / n) for i in range(0, len(samples) - n + 1, n)]


def read_wav(path):
    """Mono signed 16-bit samples of a WAV file, and its rate."""
    with wave.open(path) as w:
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
        return samples, w.getframerate()


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(samples.tobytes())


def trimmed(samples, floor=100):
    """The samples from the first to the last louder than the floor."""
    loud = [i for i, v in enumerate(samples) if abs(v) > floor]
    return samples[loud[0]:loud[-1] + 1] if loud else samples[:0]


# A 100 ms block of the phrase is voiced when its RMS is at least this share of the phrase's median block.
# At the far end the voice arrives through two volume controls, the noise suppressor and the codec, at a
# level of its own: a block there carries the voice when it is at least this share (-34 dB) of the
# recording's own loud blocks (its 90th percentile), and above a floor; a gap in the voice's way is digital
# silence, far below both.
VOICED_SHARE = 0.1
CARRY_SHARE = 0.02
CARRY_FLOOR_RMS = 20


def voice_reference(samples, rate):
    """The phrase's median block RMS, and the share of its blocks that are voiced."""
    levels = block_levels(samples, rate)
    loud = sorted(v for v in levels if v > 0)
    median = loud[len(loud) // 2] if loud else 0.0
    voiced = sum(1 for v in levels if v >= VOICED_SHARE * median)
    return median, voiced / len(levels) if levels else 0.0


def carrying_blocks(samples, rate):
    """How many 100 ms blocks of the recording carry a voice, of how many, and every block's RMS."""
    levels = block_levels(samples, rate)
    ranked = sorted(levels)
    loud = ranked[int(len(ranked) * 0.9)] if ranked else 0.0
    threshold = max(CARRY_FLOOR_RMS, CARRY_SHARE * loud)
    return sum(1 for v in levels if v >= threshold), len(levels), levels


def pixels(grab):
    w, h, data = grab
    return [(data[i], data[i + 1], data[i + 2]) for i in range(0, w * h * 3, 3)]


def count(grab, is_colour):
    return sum(1 for p in pixels(grab) if is_colour(*p))


def teal(r, g, b):
    # The people pane's talker mark.
    return g >= 100 and b >= 100 and r <= 90 and g - r >= 60


def magenta(r, g, b):
    # The picture put on the whiteboard.
    return r >= 180 and b >= 150 and g <= 70


def orange(r, g, b):
    # The people pane's raised hand.
    return r >= 200 and 90 <= g <= 190 and b <= 90


def green(r, g, b):
    # A media button's "on" look (its "off" look is a dark blue-green).
    return g >= 80 and g - r >= 50 and g - b >= 50


def red(r, g, b):
    # The bookmark bar's red, also as the selection's highlight tints it.
    return r >= 140 and r - g >= 70 and r - b >= 40


def pointer_red(r, g, b):
    # A pointer's red over the test camera's picture, whose reds all carry a blue of about 90: the red
    # test alone counts them, and the camera's moving square covers a varying share of them.
    return r >= 160 and g <= 70 and b <= 60


def title_blue(r, g, b):
    # The light blue of the window manager's title bars.
    return b >= 200 and 150 <= g <= 235 and r <= 200


def brightness(grab):
    ps = pixels(grab)
    return sum(sum(p) for p in ps) / (3 * len(ps)) if ps else 0


def dark_share(grab):
    ps = pixels(grab)
    return sum(1 for p in ps if max(p) < 24) / len(ps) if ps else 1


def changed_share(a, b):
    pa, pb = pixels(a), pixels(b)
    if len(pa) != len(pb) or not pa:
        return 1.0
    return sum(1 for x, y in zip(pa, pb) if sum(abs(i - j) for i, j in zip(x, y)) > 60) / len(pa)


def commonest_share(grab):
    """The share of the pixels that have the grab's commonest colour (a blank area is near 1)."""
    ps = pixels(grab)
    if not ps:
        return 1.0
    counts = {}
    for p in ps:
        counts[p] = counts.get(p, 0) + 1
    return max(counts.values()) / len(ps)
