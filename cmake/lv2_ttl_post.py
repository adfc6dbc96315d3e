#!/usr/bin/env python3
"""Corrections to the dsp.ttl that JUCE 7's LV2 helper writes into a bundle.

- The sidechain's ports (port group input_group_2) get lv2:isSideChain, so that hosts do not
  count them as main inputs and feed track channels into them.
- Scale points of stepped parameters are written as normalised values (0 .. 1) while the
  parameter's range is plain (for example 0 .. 2): they become plain values, so that a host
  building a menu from them sets the choice it shows.

The helper rewrites the file on every link; a marker line keeps a second run from scaling twice.
usage: lv2_ttl_post.py BUNDLE_DIR
"""
import re
import sys
from pathlib import Path

MARKER = "# scale points in plain values, sidechain ports marked\n"


def number(text):
    return float(text.rstrip(";").strip())


def juce_float(value):
    # JUCE writes floats as String (float): "2.0", "0.5".
    text = repr(round(value, 6))
    return text if "." in text or "e" in text else text + ".0"


def plain_point(low, high, normalised):
    # JUCE wrote the normalised point with six decimals (1/3 -> 0.333333), so a choice index
    # comes back a hair off (0.999999, 5.999991): a point that close to a whole number is one.
    value = low + normalised * (high - low)
    nearest = round(value)
    return float(nearest) if abs(value - nearest) < 1.0e-4 * max(1.0, high - low) else value


def plain_scale_points(block):
    if "a lv2:Parameter" not in block or "lv2:scalePoint" not in block:
        return block
    lo = re.search(r"lv2:minimum (\S+)", block)
    hi = re.search(r"lv2:maximum (\S+)", block)
    if lo is None or hi is None:
        return block
    low, high = number(lo.group(1)), number(hi.group(1))
    return re.sub(r"(rdf:value )(\S+)( ;)",
                  lambda m: m.group(1) + juce_float(plain_point(low, high, number(m.group(2)))) + m.group(3),
                  block)


def main():
    ttl = Path(sys.argv[1]) / "dsp.ttl"
    text = ttl.read_text(encoding="utf-8")
    if text.startswith(MARKER):
        return 0

    text = text.replace("\t\tpg:group plug:input_group_2 ;\n",
                        "\t\tpg:group plug:input_group_2 ;\n\t\tlv2:portProperty lv2:isSideChain ;\n")
    text = "\n\n".join(plain_scale_points(b) for b in text.split("\n\n"))
    ttl.write_text(MARKER + text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
