#!/usr/bin/env python3
"""Times the editor against other editors installed here, side by side.

Every program runs under one Xvfb, on the cores this script may use, with a
profile of its own copied afresh for every run. A run lasts from the start of
the program to the moment its window is shown and its CPU time has stopped
growing; the table gives the median of the runs and the editor's time as a
ratio to the best of the others.

Run it through compare.sh, which installs what is missing first.
"""

import argparse
import ctypes
import os
import random
import re
import shutil
import signal
import stat
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# --- Pages ----------------------------------------------------------------------------------------

WORDS = (
    "the of and to in is for on with as by at from that this are be or an it was which not have has but "
    "page site web document element attribute style sheet script browser server client request response "
    "header footer section article navigation menu list item table row column cell image link anchor form "
    "input button label field value name type class identifier colour font size margin padding border "
    "width height layout grid flex block inline text paragraph heading title summary detail content "
    "reader user editor file folder path address query string number date time version release update "
    "check valid error warning message comment note example sample figure caption source code markup "
    "character encoding language region country city street office market garden river mountain window "
    "morning evening winter summer library museum station harbour bridge school market kitchen"
).split()

# Prose lines this long give lines of about 80 bytes on average, as hand-written pages have.
LINE_TARGET = 135


def sentence(rng, words):
    text = " ".join(rng.choice(WORDS) for _ in range(words))
    return text[0].upper() + text[1:] + "."


def prose_lines(rng, indent):
    """A paragraph's text, broken into lines as an author breaks them."""
    words = [rng.choice(WORDS) for _ in range(rng.randint(20, 90))]
    if rng.random() < 0.5:
        at = rng.randrange(len(words))
        words[at] = '<a href="/%s/%s.html">%s</a>' % (rng.choice(WORDS), rng.choice(WORDS), words[at])
    if rng.random() < 0.3:
        at = rng.randrange(len(words))
        words[at] = "<em>%s</em>" % words[at]
    lines, line = [], indent
    for word in words:
        if len(line) + len(word) > LINE_TARGET and line.strip():
            lines.append(line.rstrip())
            line = indent
        line += word + " "
    lines.append(line.rstrip() + ".")
    return lines


def block(rng, number):
    """One section of a page: a heading, paragraphs, a list or a table."""
    out = ['<section id="s%d">' % number, '  <h2>%s</h2>' % sentence(rng, rng.randint(3, 8))[:-1]]
    for _ in range(rng.randint(1, 3)):
        lines = prose_lines(rng, "    ")
        lines[0] = "  <p>" + lines[0].lstrip()
        lines[-1] += "</p>"
        out += lines
    kind = rng.random()
    if kind < 0.35:
        out.append('  <ul class="%s">' % rng.choice(WORDS))
        for _ in range(rng.randint(3, 8)):
            out.append('    <li><a href="#%s">%s</a> %s</li>' % (rng.choice(WORDS), rng.choice(WORDS),
                                                                  sentence(rng, rng.randint(4, 9))))
        out.append("  </ul>")
    elif kind < 0.6:
        out.append("  <table>")
        out.append("    <tr><th>%s</th><th>%s</th><th>%s</th></tr>" % tuple(rng.choice(WORDS) for _ in range(3)))
        for _ in range(rng.randint(3, 10)):
            out.append("    <tr><td>%s</td><td>%d</td><td>%s</td></tr>" % (
                sentence(rng, rng.randint(2, 5)), rng.randint(1, 99999), rng.choice(WORDS)))
        out.append("  </table>")
    out.append("</section>")
    return out


def write_page(path, size, one_line=False, seed=1):
    rng = random.Random(seed)
    head = ['<!DOCTYPE html>', '<html lang="en">', "<head>", '  <meta charset="utf-8">',
            "  <title>A page of %d bytes</title>" % size, '  <link rel="stylesheet" href="site.css">', "</head>",
            "<body>"]
    tail = ["</body>", "</html>"]
    breaks = " " if one_line else "\n"
    closing = breaks.join(tail) + "\n"
    written = 0
    with open(path, "w", encoding="utf-8", newline="\n") as page:
        text = breaks.join(head) + breaks
        page.write(text)
        written += len(text)
        number = 0
        while written + len(closing) < size:
            number += 1
            text = breaks.join(block(rng, number)) + breaks
            text = text[:size - len(closing) - written]
            page.write(text)
            written += len(text)
        page.write(closing)


DOCUMENTS = Path("/usr/share/doc")
WIDEST_DOCUMENT_LINE = 160


def document_lines():
    """The lines of the HTML documents installed here, in a fixed order; lines
    longer than an author would write them broken at a space."""
    lines = []
    for path in sorted(p for p in DOCUMENTS.rglob("*") if p.suffix in (".html", ".htm") and p.is_file()):
        try:
            text = path.read_bytes().decode("utf-8", "replace")
        except OSError:
            continue
        for line in text.split("\n"):
            line = line.replace("\r", "")
            while len(line) > WIDEST_DOCUMENT_LINE:
                cut = line.rfind(" ", 0, WIDEST_DOCUMENT_LINE + 1)
                cut = cut if cut > 0 else WIDEST_DOCUMENT_LINE
                lines.append(line[:cut])
                line = line[cut:]
            lines.append(line)
    return lines


def write_documents_page(path, size, lines):
    """The documents' lines over and over, and every fiftieth line a
    paragraph: the text of the lines that follow it, joined up to several
    hundred characters (as the wrap benchmark makes them)."""
    written, number, taken = 0, 0, 0
    with open(path, "w", encoding="utf-8", newline="\n") as page:
        while written < size:
            if number % 50 == 49:
                paragraph, length = "<p>", 300 + (number * 37) % 500
                while len(paragraph) < length:
                    words = lines[taken % len(lines)].strip()
                    taken += 1
                    if words:
                        paragraph += words + " "
                text = paragraph + "</p>\n"
            else:
                text = lines[taken % len(lines)] + "\n"
                taken += 1
            page.write(text)
            written += len(text)
            number += 1


def make_pages(folder):
    """The pages every program opens, made once per folder."""
    folder.mkdir(parents=True, exist_ok=True)
    pages = {}
    for megabytes in (1, 5, 20, 50):
        pages["page-%d" % megabytes] = folder / ("page-%dmb.html" % megabytes)
    pages["one-line"] = folder / "one-line-20mb.html"
    for megabytes in (5, 20, 50):
        pages["docs-%d" % megabytes] = folder / ("docs-%dmb.html" % megabytes)
    restore = [folder / ("restore-%02d.html" % n) for n in range(1, 21)]
    lines = None
    for key, path in pages.items():
        if path.exists():
            continue
        megabytes = 20 if key == "one-line" else int(key.split("-")[1])
        if key.startswith("docs-"):
            lines = document_lines() if lines is None else lines
            if lines:
                write_documents_page(path, megabytes * 1000 * 1000, lines)
                continue
        write_page(path, megabytes * 1000 * 1000, one_line=(key == "one-line"), seed=megabytes)
    for n, path in enumerate(restore, 1):
        if not path.exists():
            write_page(path, 50 * 1000, seed=100 + n)
    return pages, restore


# --- Watching a process -------------------------------------------------------------------------

class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Display:
    """Asks the X server itself whether a process shows a window: cheaper
    than starting a tool every few milliseconds on the cores being timed."""

    IS_VIEWABLE = 2
    MIN_SIDE = 200  # smaller windows are splash screens, tips and the like

    def __init__(self, name):
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                         ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                         ctypes.POINTER(ctypes.c_void_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        # A window may go between the listing and the question; the default
        # handler would end this script for that.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._handler = handler_type(lambda display, event: 0)
        x.XSetErrorHandler(self._handler)
        self.x = x
        self.display = x.XOpenDisplay(name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + name)
        self.root = x.XDefaultRootWindow(self.display)
        self.pid_atom = x.XInternAtom(self.display, b"_NET_WM_PID", 0)

    def window_pid(self, window):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x.XGetWindowProperty(self.display, window, self.pid_atom, 0, 1, 0, 0, ctypes.byref(actual_type),
                                           ctypes.byref(actual_format), ctypes.byref(count), ctypes.byref(after),
                                           ctypes.byref(data))
        pid = None
        if status == 0 and data.value:
            if count.value == 1 and actual_format.value == 32:
                pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            self.x.XFree(data)
        return pid

    def shows_window(self, pid):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return False
        try:
            for i in range(count.value):
                attributes = XWindowAttributes()
                if not self.x.XGetWindowAttributes(self.display, children[i], ctypes.byref(attributes)):
                    continue
                if (attributes.map_state != self.IS_VIEWABLE or attributes.override_redirect or
                        min(attributes.width, attributes.height) < self.MIN_SIDE):
                    continue
                if self.window_pid(children[i]) == pid:
                    return True
            return False
        finally:
            if children:
                self.x.XFree(children)


TICKS = os.sysconf("SC_CLK_TCK")


def stat_fields(pid):
    """The fields of /proc/<pid>/stat after the program's name."""
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()


def cpu_seconds(pid):
    """User and system time of every thread of the process so far."""
    fields = stat_fields(pid)
    return (int(fields[11]) + int(fields[12])) / TICKS


def tree_cpu_seconds(pid):
    """CPU time of the process, of its children alive now and of those it has waited for."""
    fields = stat_fields(pid)
    total = (int(fields[11]) + int(fields[12]) + int(fields[13]) + int(fields[14])) / TICKS
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/children" % (pid, task)) as children:
                for child in children.read().split():
                    total += cpu_seconds(int(child))
        except (OSError, IndexError, ValueError):
            pass  # a child that ended between the listing and the reading is in the waited-for time
    return total


class Outcome:
    def __init__(self, shown=None, settled=None):
        self.shown = shown      # seconds from the start to the window shown
        self.settled = settled  # seconds to the window shown and the CPU at rest; None: not within the limit


def launch(argv, env, cores):
    def pin():
        os.sched_setaffinity(0, cores)
        os.setsid()
    return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, preexec_fn=pin)


def settle(process, start, display, limit, quiet_for, poll=0.02, cpu=cpu_seconds):
    """Waits until the process shows a window and its CPU time has grown by
    at most one clock tick over quiet_for seconds."""
    outcome = Outcome()
    samples = []  # (seconds since start, CPU seconds)
    while process.poll() is None:
        now = time.monotonic() - start
        try:
            samples.append((now, cpu(process.pid)))
        except (OSError, IndexError, ValueError):
            break
        if outcome.shown is None and display.shows_window(process.pid):
            outcome.shown = now
        if outcome.shown is not None:
            older = [sample for sample in samples if sample[0] <= now - quiet_for]
            if older and samples[-1][1] - older[-1][1] <= 1.0 / TICKS:
                outcome.settled = max(outcome.shown, older[-1][0])
                break
            if older:
                samples = samples[len(older) - 1:]
        if now > limit:
            break
        time.sleep(poll)
    return outcome


def watch(argv, env, cores, display, limit, quiet_for):
    """One timed run, from the start of argv; the program is ended after."""
    start = time.monotonic()
    process = launch(argv, env, cores)
    try:
        return settle(process, start, display, limit, quiet_for)
    finally:
        stop(process)


def stop(process):
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        except ProcessLookupError:
            pass


def prepare_profile(argv, env, cores, display, limit):
    """A set-up run: once the program is at rest, the system ends it as at a
    logout, and it stores its settings and its list of open documents."""
    process = launch(argv, env, cores)
    settle(process, time.monotonic(), display, limit, quiet_for=1.0)
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(30)
    except subprocess.TimeoutExpired:
        stop(process)


# --- The programs --------------------------------------------------------------------------------

class Program:
    def __init__(self, name, argv, extra_env, restores=True):
        self.name = name
        self.argv = argv            # files -> command line
        self.extra_env = extra_env
        # Reopens at its next start the documents it had when SIGTERM ended it.
        self.restores = restores

    def env(self, profile, display):
        env = dict(os.environ)
        env.update({"DISPLAY": display, "HOME": str(profile), "XDG_CONFIG_HOME": str(profile / "config"),
                    "XDG_DATA_HOME": str(profile / "data"), "XDG_CACHE_HOME": str(profile / "cache"),
                    "XDG_RUNTIME_DIR": str(profile / "runtime"), "XDG_STATE_HOME": str(profile / "state")})
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.pop("SESSION_MANAGER", None)
        env.update(self.extra_env)
        return env


def programs(editor):
    # No update check leaves the machine while the editor is timed.
    found = [Program("ours", lambda files: [str(editor)] + [str(f) for f in files],
                     {"ZOV_UPDATE_SERVER": "http://127.0.0.1:9"})]
    if shutil.which("geany"):
        # Its instance socket lives in its configuration folder, which is each run's own.
        found.append(Program("Geany", lambda files: ["geany"] + [str(f) for f in files], {}))
    if shutil.which("kate"):
        # Kate stores the documents of its last run, but at the next start
        # outside a desktop session it shows its welcome page instead of them.
        found.append(Program("Kate", lambda files: ["kate", "--new"] + [str(f) for f in files], {}, restores=False))
    return found


# --- The table -----------------------------------------------------------------------------------

MEASURES = [("page-1", "open a 1 MB page"), ("page-5", "open a 5 MB page"), ("page-20", "open a 20 MB page"),
            ("page-50", "open a 50 MB page"), ("one-line", "open a 20 MB page on one line"),
            ("docs-5", "open 5 MB of the HTML documents here"), ("docs-20", "open 20 MB of the HTML documents here"),
            ("docs-50", "open 50 MB of the HTML documents here"),
            ("restore", "start with 20 documents to restore")]


NOT_MEASURED = "n/a"


def seconds(value, limit):
    if value == NOT_MEASURED:
        return value
    return "> %.0f s" % limit if value is None else "%.2f s" % value


def print_table(names, chosen, results, shown, limit, runs_note):
    measures = [(key, title) for key, title in MEASURES if key in chosen]
    others = [n for n in names if n != "ours"]
    print()
    print("Start to window shown and CPU at rest, median of the runs (%s)." % runs_note)
    print()
    header = "| measure | " + " | ".join(names) + " | ours / best peer |"
    print(header)
    print("|" + "---|" * (len(names) + 2))
    for key, title in measures:
        row = [seconds(results[name].get(key), limit) for name in names]
        finished = [(results[n][key], n) for n in others if results[n].get(key) not in (None, NOT_MEASURED)]
        ratio = "-"
        if results["ours"].get(key) is not None and finished:
            best, best_name = min(finished)
            ratio = "%.2fx (%s)" % (results["ours"][key] / best, best_name)
        print("| %s | %s | %s |" % (title, " | ".join(row), ratio))
    if any(results[n].get(key) == NOT_MEASURED for n in names for key, _ in measures):
        print()
        print("n/a: the program shows its welcome page here, not the documents of its last run.")
    print()
    print("Start to window shown, median:")
    print()
    print("| measure | " + " | ".join(names) + " |")
    print("|" + "---|" * (len(names) + 1))
    for key, title in measures:
        print("| %s | %s |" % (title, " | ".join(seconds(shown[n].get(key), limit) for n in names)))


def median_or_none(values):
    return None if not values or None in values else statistics.median(values)


def copy_profile(source, target):
    """A copy of a profile without the sockets a run that was ended left in
    its runtime folder, which cannot be copied."""
    def sockets(folder, names):
        return [n for n in names if stat.S_ISSOCK(os.lstat(os.path.join(folder, n)).st_mode)]
    shutil.copytree(source, target, symlinks=True, ignore=sockets)


def prepare_profiles(program, args, cores, display, restore):
    """The profiles the runs start from: what a first start with the default
    settings left, and that with the documents to restore."""
    profiles = args.work / "profiles" / program.name
    shutil.rmtree(profiles, ignore_errors=True)
    plain = profiles / "plain"
    plain.mkdir(parents=True)
    prepare_profile(program.argv([]), program.env(plain, args.display), cores, display, args.limit)
    with_documents = profiles / "restore"
    copy_profile(plain, with_documents)
    if restore and program.restores:
        prepare_profile(program.argv(restore), program.env(with_documents, args.display), cores, display, args.limit)
    return plain, with_documents


def time_runs(program, source, files, runs, args, cores, display):
    """Each run from a fresh copy of the source profile; a run past the limit
    says enough and ends the series."""
    totals, windows = [], []
    profile = args.work / "profiles" / program.name / "run"
    for _ in range(runs):
        shutil.rmtree(profile, ignore_errors=True)
        copy_profile(source, profile)
        outcome = watch(program.argv(files), program.env(profile, args.display), cores, display, args.limit,
                        args.quiet_for)
        totals.append(outcome.settled)
        windows.append(outcome.shown)
        if outcome.settled is None:
            break
    return totals, windows


# --- F6 ------------------------------------------------------------------------------------------

def wrap_off(profile):
    """Turns word wrap off in a profile the editor has written (bit 2 of the
    interface's option word), as the Options menu does."""
    registry = profile / "config" / "nortavel" / "registry" / "HKCU.reg"
    lines = registry.read_text(encoding="utf-8").split("\n")
    section = None
    for number, line in enumerate(lines):
        if line.startswith("["):
            section = line
        elif section and section.endswith("\\Editor\\Interface]") and line.startswith('"Flags40"=dword:'):
            word = int(line.split(":", 1)[1], 16)
            lines[number] = '"Flags40"=dword:%08x' % (word & ~0x2)
    registry.write_text("\n".join(lines), encoding="utf-8")


def focus_main_window(process, env):
    """Closes the tip of the day, which shows at every start, and gives the
    main window the keyboard; False when it shows no main window."""
    def windows(title):
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid),
                                "--name", title], env=env, capture_output=True, text=True)
        return found.stdout.split()
    for tip in windows("^Tip "):
        subprocess.run(["xdotool", "windowfocus", "--sync", tip, "key", "Return"], env=env)
    # A window the search found may be gone by the time it is focused (the
    # splash screen shares the title): try what shows, for up to a second.
    for _ in range(50):
        for main in windows("^Markvane"):
            if subprocess.run(["xdotool", "windowfocus", "--sync", main], env=env,
                              capture_output=True).returncode == 0:
                return True
        time.sleep(0.02)
    return False


def time_f6(program, source, page, args, cores, display):
    """Opens the page, waits for rest, presses F6 and times it to the results
    shown and the CPU of the editor and its worker at rest."""
    profile = args.work / "profiles" / program.name / "run"
    shutil.rmtree(profile, ignore_errors=True)
    copy_profile(source, profile)
    env = program.env(profile, args.display)
    process = launch(program.argv([page]), env, cores)
    try:
        if settle(process, time.monotonic(), display, args.limit, args.quiet_for).settled is None:
            return None
        if not focus_main_window(process, env):
            return None
        settle(process, time.monotonic(), display, args.limit, args.quiet_for)
        start = time.monotonic()
        subprocess.run(["xdotool", "key", "F6"], env=env, check=True)
        return settle(process, start, display, args.limit, args.quiet_for, cpu=tree_cpu_seconds).settled
    finally:
        stop(process)


# Pages of real HTML: the bodies of this machine's documentation, as the
# validation benchmark builds them, one after another in one page, and one
# body to a page for "Validate All".
DOC_FOLDER = Path("/usr/share/doc")
PAGE_HEAD = ('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
             "<title>Documentation</title>\n</head>\n<body>\n")
PAGE_TAIL = "</body>\n</html>\n"
SMALL_PAGES = 50


def documentation_bodies():
    bodies = []
    for path in sorted(DOC_FOLDER.rglob("*.html")):
        if not path.is_file() or path.stat().st_size > 400000:
            continue
        found = re.search(r"<body[^>]*>(.*)</body>", path.read_bytes().decode("utf-8", "replace"), re.S | re.I)
        if found:
            bodies.append(found.group(1))
    return sorted(bodies)


def make_real_pages(folder):
    """The real pages of 5 and 25 MB and the small pages, made once per folder;
    None when this machine has no HTML documentation."""
    folder.mkdir(parents=True, exist_ok=True)
    big = {megabytes: folder / ("real-%dmb.html" % megabytes) for megabytes in (5, 25)}
    small = [folder / "small" / ("page-%02d.html" % n) for n in range(SMALL_PAGES)]
    if all(path.exists() for path in list(big.values()) + small):
        return big, small
    bodies = documentation_bodies()
    if not bodies:
        return None
    for megabytes, path in big.items():
        parts, size, n = [PAGE_HEAD], len(PAGE_HEAD), 0
        while size < megabytes << 20:
            part = "<div>\n" + bodies[n % len(bodies)] + "\n</div>\n"
            parts.append(part)
            size += len(part)
            n += 1
        path.write_text("".join(parts) + PAGE_TAIL, encoding="utf-8")
    small[0].parent.mkdir(exist_ok=True)
    for n, path in enumerate(small):
        path.write_text(PAGE_HEAD + bodies[n * 7 % len(bodies)] + "\n" + PAGE_TAIL, encoding="utf-8")
    return big, small


def time_key(program, source, files, key, args, cores, display):
    """Opens the files, waits for rest, presses the key and times it to the
    results shown and the CPU of the editor and its worker at rest."""
    profile = args.work / "profiles" / program.name / "run"
    shutil.rmtree(profile, ignore_errors=True)
    copy_profile(source, profile)
    env = program.env(profile, args.display)
    process = launch(program.argv(files), env, cores)
    try:
        if settle(process, time.monotonic(), display, args.limit, args.quiet_for).settled is None:
            return None
        if not focus_main_window(process, env):
            return None
        settle(process, time.monotonic(), display, args.limit, args.quiet_for)
        start = time.monotonic()
        subprocess.run(["xdotool", "key", key], env=env, check=True)
        return settle(process, start, display, args.limit, args.quiet_for, cpu=tree_cpu_seconds).settled
    finally:
        stop(process)


def time_tidy(files, cores):
    """`tidy -q -e` on each file in turn, a process each, as a loop in a shell runs it."""
    start = time.monotonic()
    for path in files:
        subprocess.run(["tidy", "-q", "-e", str(path)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       preexec_fn=lambda: os.sched_setaffinity(0, cores))
    return time.monotonic() - start


WORKER = "zovvalidatorworker"
# Runs the worker under /usr/bin/time, which becomes its parent: the worker
# checks that its parent is the process its first argument names.
WORKER_WRAPPER = """#!/bin/bash
( exec /usr/bin/time -f "%%M %%x" -o "%s/peak.$BASHPID" "$(dirname "$0")/%s.real" $BASHPID "${@:2}" )
"""


def worker_peak(editor, page, args, cores, display, source):
    """The most the worker held resident while it validated the page, in
    bytes: the editor is started with -v from a copy of its folder whose
    worker runs under /usr/bin/time."""
    folder = args.work / "wrapped"
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(editor.parent, folder, symlinks=True)
    peaks = args.work / "peaks"
    shutil.rmtree(peaks, ignore_errors=True)
    peaks.mkdir()
    (folder / WORKER).rename(folder / (WORKER + ".real"))
    (folder / WORKER).write_text(WORKER_WRAPPER % (peaks, WORKER))
    (folder / WORKER).chmod(0o755)
    program = Program("ours", lambda files: [str(folder / editor.name), "-v"] + [str(f) for f in files],
                      {"ZOV_UPDATE_SERVER": "http://127.0.0.1:9"})
    profile = args.work / "profiles" / "ours" / "run"
    shutil.rmtree(profile, ignore_errors=True)
    copy_profile(source, profile)
    process = launch(program.argv([page]), program.env(profile, args.display), cores)
    deadline = time.monotonic() + args.limit
    try:
        while time.monotonic() < deadline:
            finished = [p.read_text().split() for p in peaks.iterdir() if p.stat().st_size > 0]
            done = [int(fields[0]) * 1024 for fields in finished if len(fields) == 2 and fields[1] == "0"]
            if done:
                return max(done)
            time.sleep(0.1)
        return None
    finally:
        stop(process)


def f6_table(args, cores, display):
    """F6 on real pages of 5 and 25 MB with the default options and with word
    wrap off, and "Validate All" of 50 small pages, against `tidy -q -e` on the
    same pages and cores; and the worker's peak memory against the page."""
    if not shutil.which("xdotool") or not shutil.which("tidy"):
        print("F6 is pressed with xdotool and compared with tidy (packages xdotool, tidy).", file=sys.stderr)
        return 1
    real = make_real_pages(args.work / "pages" / "real")
    if real is None:
        print("No HTML documentation under %s to build the pages of." % DOC_FOLDER, file=sys.stderr)
        return 1
    big, small = real
    editor = args.editor.resolve()
    ours = programs(editor)[0]
    plain, _ = prepare_profiles(ours, args, cores, display, [])
    no_wrap = plain.parent / "no-wrap"
    shutil.rmtree(no_wrap, ignore_errors=True)
    copy_profile(plain, no_wrap)
    wrap_off(no_wrap)

    def series(title, run):
        times = [run() for _ in range(args.runs)]
        print("%-34s %s" % (title, " ".join(seconds(t, args.limit) for t in times)), flush=True)
        return median_or_none(times)

    rows = []  # (title, ours, tidy)
    for megabytes, page in big.items():
        tidy = series("tidy -q -e, %d MB" % megabytes, lambda: time_tidy([page], cores))
        for title, source in (("default options", plain), ("word wrap off", no_wrap)):
            value = series("F6, %d MB, %s" % (megabytes, title),
                           lambda: time_key(ours, source, [page], "F6", args, cores, display))
            rows.append(("F6 on %d MB of real HTML, %s" % (megabytes, title), value, tidy))
    tidy = series("tidy -q -e, %d pages in turn" % len(small), lambda: time_tidy(small, cores))
    value = series("Validate All, %d pages" % len(small),
                   lambda: time_key(ours, plain, small, "alt+F6", args, cores, display))
    rows.append(("Validate All of %d small pages" % len(small), value, tidy))

    print()
    print("To the results shown and the CPU of the editor and its worker at rest, median of %d runs; "
          "target: at most 2x tidy." % args.runs)
    print()
    print("| run | ours | tidy -q -e | ours / tidy |")
    print("|---|---|---|---|")
    for title, value, tidy in rows:
        ratio = "%.2fx" % (value / tidy) if tidy and value is not None else "-"
        print("| %s | %s | %s | %s |" % (title, seconds(value, args.limit), seconds(tidy, args.limit), ratio))

    print()
    print("The worker's peak memory (resident, /usr/bin/time) against the page; target: at most 10x.")
    print()
    print("| page | page size | worker peak | peak / page |")
    print("|---|---|---|---|")
    for megabytes, page in big.items():
        peak = worker_peak(editor, page, args, cores, display, plain)
        size = page.stat().st_size
        print("| %d MB of real HTML | %.1f MB | %s | %s |" % (
            megabytes, size / 1e6, "-" if peak is None else "%.1f MB" % (peak / 1e6),
            "-" if peak is None else "%.1fx" % (peak / size)), flush=True)
    return 0


def take_turns(entrants, runs, run_once):
    """Each entrant's results of `runs` runs of run_once(entrant), the
    entrants taking turns run by run: the machine's speed drifts over a series
    (other guests of the host, memory it hands back), and series timed one
    after another would carry that drift into their ratios. A run that gives
    None (past the limit) ends that entrant's series."""
    results = {entrant: [] for entrant in entrants}
    for _ in range(runs):
        for entrant in entrants:
            if None not in results[entrant]:
                results[entrant].append(run_once(entrant))
    return results


# --- Word wrap ----------------------------------------------------------------------------------

WRAP_PAGES = ("page-5", "page-20", "page-50", "docs-5", "docs-20", "docs-50")


def time_open_and_end(program, source, page, args, cores, display):
    """From the start to the CPU at rest, Ctrl+End pressed as soon as the
    window shows."""
    profile = args.work / "profiles" / program.name / "run"
    shutil.rmtree(profile, ignore_errors=True)
    copy_profile(source, profile)
    env = program.env(profile, args.display)
    start = time.monotonic()
    process = launch(program.argv([page]), env, cores)
    try:
        while not display.shows_window(process.pid):
            if time.monotonic() - start > args.limit or process.poll() is not None:
                return None
            time.sleep(0.02)
        if not focus_main_window(process, env):
            return None
        subprocess.run(["xdotool", "key", "ctrl+End"], env=env, check=True)
        return settle(process, start, display, args.limit, args.quiet_for).settled
    finally:
        stop(process)


def wrap_table(args, cores, display, pages):
    """The editor alone, with its default options (word wrap on) and with
    word wrap off: opening the pages of 5, 20 and 50 MB, of ordinary lines
    and of the HTML documents here, to the CPU at rest, and the same with
    Ctrl+End pressed as soon as the window shows."""
    if not shutil.which("xdotool"):
        print("Ctrl+End is pressed with xdotool (package xdotool), which is not installed.", file=sys.stderr)
        return 1
    ours = programs(args.editor.resolve())[0]
    plain, _ = prepare_profiles(ours, args, cores, display, [])
    no_wrap = plain.parent / "no-wrap"
    shutil.rmtree(no_wrap, ignore_errors=True)
    copy_profile(plain, no_wrap)
    wrap_off(no_wrap)
    chosen = [k for k in WRAP_PAGES if not args.only or k in args.only.split(",")]
    rows = []
    sources = {"on": plain, "off": no_wrap}
    for key in chosen:
        runs = args.runs_50mb if key.endswith("-50") else args.runs
        # Both timings of a run, the open to rest and the open with Ctrl+End.
        timed = take_turns(sources, runs, lambda wrap: (
            time_runs(ours, sources[wrap], [pages[key]], 1, args, cores, display)[0][0],
            time_open_and_end(ours, sources[wrap], pages[key], args, cores, display)))
        totals = {wrap: [t for t, _ in timed[wrap]] for wrap in sources}
        ends = {wrap: [e for _, e in timed[wrap]] for wrap in sources}
        row = {}
        for wrap in sources:
            row["open " + wrap], row["end " + wrap] = median_or_none(totals[wrap]), median_or_none(ends[wrap])
            print("%-8s wrap %-3s open %s; with Ctrl+End %s" % (
                key, wrap, " ".join(seconds(t, args.limit) for t in totals[wrap]),
                " ".join(seconds(t, args.limit) for t in ends[wrap])), flush=True)
        rows.append((key, row))
    print()
    print("Start to window shown and CPU at rest, median of the runs; Ctrl+End pressed as soon as the window shows.")
    print()
    print("| page | open, wrap on | open, wrap off | on / off | Ctrl+End, wrap on | Ctrl+End, wrap off | "
          "on, s per MB |")
    print("|---|---|---|---|---|---|---|")
    for key, row in rows:
        on, off = row["open on"], row["open off"]
        ratio = "%.2fx" % (on / off) if on is not None and off else "-"
        per_mb = "%.3f" % (on / int(key.split("-")[1])) if on is not None else "-"
        print("| %s | %s | %s | %s | %s | %s | %s |" % (
            key, seconds(on, args.limit), seconds(off, args.limit), ratio, seconds(row["end on"], args.limit),
            seconds(row["end off"], args.limit), per_mb))
    print()
    print("Target: open to rest with word wrap on no more than 1.3 times word wrap off.")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--editor", required=True, type=Path)
    parser.add_argument("--display", required=True)
    parser.add_argument("--work", type=Path, default=Path(tempfile.gettempdir()) / "zov-peers")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--runs-50mb", type=int, default=5, help="runs of the 50 MB page, which cost the most")
    parser.add_argument("--limit", type=float, default=60.0, help="seconds a run may take; past it, one run only")
    parser.add_argument("--quiet-for", type=float, default=0.5, help="seconds without CPU growth that count as rest")
    parser.add_argument("--only", help="comma-separated measures to run (%s)" % ",".join(k for k, _ in MEASURES))
    parser.add_argument("--f6", action="store_true",
                        help="time F6 and Validate All on real pages against tidy -q -e, and the worker's memory, instead")
    parser.add_argument("--wrap", action="store_true",
                        help="time the editor alone with word wrap on and off instead (open, and Ctrl+End at once)")
    args = parser.parse_args()

    cores = os.sched_getaffinity(0)
    display = Display(args.display)
    if args.f6:
        return f6_table(args, cores, display)
    pages, restore = make_pages(args.work / "pages")
    if args.wrap:
        return wrap_table(args, cores, display, pages)
    chosen = [k for k, _ in MEASURES if not args.only or k in args.only.split(",")]
    found = programs(args.editor.resolve())
    names = [p.name for p in found]
    results = {n: {} for n in names}
    shown = {n: {} for n in names}
    print("Cores %s, display %s; programs: %s" % (",".join(map(str, sorted(cores))), args.display, ", ".join(names)),
          flush=True)

    profiles = {program.name: prepare_profiles(program, args, cores, display,
                                               restore if "restore" in chosen else [])
                for program in found}
    for key in chosen:
        runs = args.runs_50mb if key.endswith("-50") else args.runs
        timed = [p for p in found if key != "restore" or p.restores]
        for program in found:
            if program not in timed:
                results[program.name][key] = shown[program.name][key] = NOT_MEASURED
        def run_once(program):
            plain, with_documents = profiles[program.name]
            source, files = (with_documents, []) if key == "restore" else (plain, [pages[key]])
            totals, windows = time_runs(program, source, files, 1, args, cores, display)
            return (totals[0], windows[0]) if totals[0] is not None else None
        for program, outcomes in take_turns(timed, runs, run_once).items():
            totals = [o[0] if o else None for o in outcomes]
            results[program.name][key] = median_or_none(totals)
            shown[program.name][key] = median_or_none([o[1] if o else None for o in outcomes])
            print("%-6s %-36s %s" % (program.name, dict(MEASURES)[key],
                                     " ".join(seconds(t, args.limit) for t in totals)), flush=True)

    note = "%d runs" % args.runs
    if any(key.endswith("-50") for key in chosen) and args.runs_50mb != args.runs:
        note += ", %d of the 50 MB page" % args.runs_50mb
    print_table(names, chosen, results, shown, args.limit, note)
    return 0


if __name__ == "__main__":
    sys.exit(main())
