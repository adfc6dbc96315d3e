#!/usr/bin/env python3
"""Corrections to the dsp.ttl that JUCE 7's LV2 helper writes into a bundle.

- The sidechain's ports (port group input_group_2) get lv2:isSideChain, so that hosts do not
  count them as main inputs and feed track channels into them.
- Scale points of stepped parameters are written as normalised values (0 .. 1) while the
  parameter's range is plain (for example 0 .. 2): they become plain values, so that a host
  building a menu from them sets the choice it shows.

Then the statements that Debian's lv2_validate rejects, without changing what a host reads:
- A parameter with lv2:portProperty (enumeration, toggled) is typed lv2:Port as well and given
  the symbol and name a port carries. The LV2 vocabulary gives lv2:portProperty the domain
  lv2:Port only, yet hosts (JUCE's LV2 host among them) read those properties from the parameter
  to show a menu or a switch, so the properties stay. The plug-in's ports are the ones listed
  with lv2:port; nothing else changes.
- The plug-in is a doap:Project, the domain of the maintainer and release it names. It is typed
  lv2:DelayPlugin too: a host that takes the first known class among a plug-in's types (Ardour)
  would otherwise file it under "Project" instead of with the delays.
- ui.ttl: ui:noUserResize is a feature (it stays an optional feature), not extension data, and
  the options interface is extension data (it stays there), not a feature.

The maintainer's address is written as a mailto: IRI: JUCE writes the bare address, which a
reader resolves against the file (lv2info showed the path of dsp.ttl).

manifest.ttl: the preset JUCE lists for the processor's one program is taken out. Selecting it
calls setCurrentProgram, which does nothing (the program is a name only), so a host listed a
preset that left sound and state unchanged.

The helper rewrites the files on every link; marker lines keep a second run from scaling twice.
usage: lv2_ttl_post.py BUNDLE_DIR
"""
import re
import sys
from pathlib import Path

MARKER = "# scale points in plain values, sidechain ports marked\n"
VALID_MARKER = "# statements lv2_validate rejects restated\n"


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


def parameter_as_port(block):
    # "plug:ID\n\ta lv2:Parameter ;\n\trdfs:label "Name" ; ... lv2:portProperty ..."
    if "\ta lv2:Parameter ;\n" not in block or "lv2:portProperty" not in block:
        return block
    subject = re.match(r"plug:([_a-zA-Z][_a-zA-Z0-9]*)\n", block)
    label = re.search(r'\trdfs:label ("(?:[^"\\]|\\.)*") ;\n', block)
    if subject is None or label is None:
        return block
    return block.replace("\ta lv2:Parameter ;\n",
                         "\ta lv2:Parameter , lv2:Port ;\n\tlv2:symbol \"%s\" ;\n\tlv2:name %s ;\n"
                         % (subject.group(1), label.group(1)), 1)


def corrected_dsp(text, scale_points):
    # One pass over the blocks: scale points in plain values (unless an earlier run did that),
    # then the parameters with port properties typed as ports.
    def corrected(block):
        return parameter_as_port(plain_scale_points(block) if scale_points else block)

    text = "\n\n".join(corrected(b) for b in text.split("\n\n"))
    text = text.replace("\ta lv2:Plugin ;\n", "\ta lv2:Plugin , lv2:DelayPlugin , doap:Project ;\n", 1)
    return text.rstrip("\n") + "\n"


def mailto_maintainer(text):
    # JUCE writes "foaf:mbox <address>"; with no address, "<>", the file itself.
    text = re.sub(r"\t*foaf:mbox <> ;\n", "", text)
    return re.sub(r"(foaf:mbox <)(?!mailto:)([^>]+>)", r"\1mailto:\2", text)


def without_presets(text):
    # Statements are separated by blank lines; a preset's is the one typed pset:Preset.
    blocks = text.split("\n\n")
    return "\n\n".join(b for b in blocks if "\ta pset:Preset ;\n" not in b).rstrip("\n") + "\n"


def valid_ui(text):
    text = re.sub(r"(lv2:extensionData\n(?:\t\t[^\n]*\n)*?)\t\tui:noUserResize ,\n", r"\1", text)
    return re.sub(r"(lv2:optionalFeature\n(?:\t\t[^\n]*\n)*?)\t\topts:interface ,\n", r"\1", text)


def main():
    bundle = Path(sys.argv[1])
    ttl = bundle / "dsp.ttl"
    text = ttl.read_text(encoding="utf-8")
    if not text.startswith(MARKER):
        text = text.replace("\t\tpg:group plug:input_group_2 ;\n",
                            "\t\tpg:group plug:input_group_2 ;\n\t\tlv2:portProperty lv2:isSideChain ;\n")
        text = MARKER + VALID_MARKER + corrected_dsp(text, scale_points=True)
    elif VALID_MARKER not in text:
        text = MARKER + VALID_MARKER + corrected_dsp(text[len(MARKER):], scale_points=False)
    ttl.write_text(mailto_maintainer(text), encoding="utf-8")

    manifest = bundle / "manifest.ttl"
    manifest.write_text(without_presets(manifest.read_text(encoding="utf-8")), encoding="utf-8")

    ui = bundle / "ui.ttl"
    if ui.exists():
        ui.write_text(valid_ui(ui.read_text(encoding="utf-8")), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
