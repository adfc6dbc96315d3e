#!/usr/bin/env python3
"""What a real LV2 host hears of the parameter values once the plug-in has started.

Runs each built LV2 bundle in jalv (Debian's LV2 host; its GTK build, with its generic controls,
under an Xvfb of its own when xvfb-run is there) on a private JACK server with the dummy driver, and
reads the messages jalv dumps from the plug-in (-d): a patch:Set for every parameter, each with
the default its dsp.ttl declares ("Delay (ms)" 500). jalv asks with patch:Get, which JUCE's LV2
wrapper does not answer, so those values reach the host only when the plug-in sends them.
(jalv's console build cannot serve here: its prompt never reads what the plug-in sends and
lists every parameter as 0 whatever the plug-in does.)

Exits 77 (skipped) when jalv, jackd or a display is missing (scripts/install-deps.sh --tests
installs them). Every wait is bounded and every process this starts is ended on exit.
usage: lv2-host-values.py BUNDLE_DIR URI [BUNDLE_DIR URI ...]
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SKIP = 77
START_TIMEOUT_S = 60
VALUES_TIMEOUT_S = 240   # a bound, not a wait: it ends when every value is heard (a loaded machine took over 60 s)


def declared_defaults(bundle):
    """Parameter ID -> lv2:default from the bundle's dsp.ttl."""
    dsp = (Path(bundle) / "dsp.ttl").read_text(encoding="utf-8")
    defaults = {}
    for block in dsp.split("\n\n"):
        subject = re.match(r"plug:([_a-zA-Z][_a-zA-Z0-9]*)\n\ta lv2:Parameter", block)
        default = re.search(r"\n\tlv2:default ([-+0-9.eE]+) ;", block)
        if subject and default:
            defaults[subject.group(1)] = float(default.group(1))
    return defaults


def close_enough(a, b):
    return abs(a - b) <= 1.0e-4 * max(1.0, abs(a), abs(b))


class Processes:
    """Started processes, each in a group of its own, ended on request or at exit."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        p = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.started.append(p)
        return p

    def end(self, p):
        if p.poll() is None:
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        try:
            p.wait(timeout=10)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            p.wait(timeout=10)
        if p in self.started:
            self.started.remove(p)

    def end_all(self):
        for p in reversed(list(self.started)):
            self.end(p)


def wait_for_server(env, deadline):
    while time.monotonic() < deadline:
        if subprocess.run(["jack_lsp"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=10).returncode == 0:
            return True
        time.sleep(0.2)
    return False


PLUGIN_SET = re.compile(
    r"## Plugin => UI \(\d+ bytes\) ##\n\[\]\n\ta patch:Set ;\n"
    r"\tpatch:property <([^>]+)> ;\n\tpatch:value \"([^\"]+)\"\^\^xsd:float \.")


def values_in_jalv(bundle, uri, env, processes, work):
    """Runs jalv on the plug-in until it has heard a value of every parameter (or the time is
    up); returns (last value heard by parameter ID, jalv's output)."""
    out_path = work / ("jalv-%s.txt" % Path(bundle).name.replace(" ", "_"))
    # Appending: jalv shares this file's offset, which the reads below move back to the start;
    # without O_APPEND its next write would land there, over what it wrote first.
    out = open(out_path, "a+", encoding="utf-8", errors="replace")
    jalv_env = dict(env, LV2_PATH=str(Path(bundle).resolve().parent))
    # Line-buffered, so that the dump can be read while jalv runs.
    args = ["stdbuf", "-oL", "jalv.gtk3", "-g", "-d", "--jack-name", "valdris", uri]
    # A display of its own where it can: its window stays off a display other tests share.
    if shutil.which("xvfb-run") is not None:
        args = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + args
    jalv = processes.start(args, env=jalv_env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT)
    expected = declared_defaults(bundle)
    prefix = uri + ":"
    values = {}
    deadline = time.monotonic() + VALUES_TIMEOUT_S
    while time.monotonic() < deadline and jalv.poll() is None:
        time.sleep(0.5)
        out.seek(0)
        values = {}
        for m in PLUGIN_SET.finditer(out.read()):
            if m.group(1).startswith(prefix):
                values[m.group(1)[len(prefix):]] = float(m.group(2))
        if expected and all(s in values for s in expected):
            break
    processes.end(jalv)
    out.seek(0)
    return values, out.read()


def main(argv):
    if len(argv) < 3 or len(argv) % 2 == 0:
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("jalv.gtk3", "jackd", "jack_lsp", "stdbuf"):
        if shutil.which(tool) is None:
            print("%s is missing: install jalv and jackd2 (scripts/install-deps.sh --tests)" % tool)
            return SKIP
    if not os.environ.get("DISPLAY") and shutil.which("xvfb-run") is None:
        print("no display and no xvfb-run: install xvfb (scripts/install-deps.sh --tests)")
        return SKIP

    # Ended from outside (a test run's time-out, Ctrl-C): the servers and hosts go too.
    def stop(signum, frame):
        raise SystemExit(1)
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)

    processes = Processes()
    failures = []
    with tempfile.TemporaryDirectory(prefix="valdris-jalv-") as tmp:
        work = Path(tmp)
        home = work / "home"
        home.mkdir()
        # A private server: tests and people running their own JACK at the same time are left alone.
        server = "valdris-test-%d" % os.getpid()
        env = dict(os.environ, HOME=str(home), JACK_DEFAULT_SERVER=server, JACK_NO_START_SERVER="1",
                   JACK_NO_AUDIO_RESERVATION="1")
        try:
            jackd_log = open(work / "jackd.txt", "w+", encoding="utf-8", errors="replace")
            processes.start(["jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "48000", "-p", "256"],
                            env=env, stdin=subprocess.DEVNULL, stdout=jackd_log, stderr=subprocess.STDOUT)
            if not wait_for_server(env, time.monotonic() + START_TIMEOUT_S):
                jackd_log.seek(0)
                print("the dummy JACK server did not start:\n" + jackd_log.read())
                return 1

            for bundle, uri in zip(argv[1::2], argv[2::2]):
                expected = declared_defaults(bundle)
                if not expected:
                    failures.append("%s: no parameter defaults in dsp.ttl" % bundle)
                    continue
                values, output = values_in_jalv(bundle, uri, env, processes, work)
                missing = sorted(s for s in expected if s not in values)
                wrong = sorted((s, values[s], v) for s, v in expected.items()
                               if s in values and not close_enough(values[s], v))
                print("%s: jalv heard %d of %d parameters, %d not at their default"
                      % (Path(bundle).name, len(expected) - len(missing), len(expected), len(wrong)))
                if missing or wrong:
                    failures.append(Path(bundle).name)
                    for s in missing[:10]:
                        print("  %s: never heard" % s)
                    for s, got, want in wrong[:20]:
                        print("  %s = %g, default %g" % (s, got, want))
                    print("  jalv's output begins:\n" + "\n".join("    " + line for line in output.splitlines()[:40]))
        finally:
            processes.end_all()

    if failures:
        print("FAILED: " + ", ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
