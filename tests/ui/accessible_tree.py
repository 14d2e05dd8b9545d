#!/usr/bin/python3
"""The demo program as a screen reader meets it: on a virtual X server with the accessibility bus, every
control it can work (shown, enabled, focusable or with an action) has a role and a name, and each page
button's own accessible action shows its page, whose controls then show while the other pages' do not.
Skipped (77) without Xvfb, dbus, the accessibility bus or python3-pyatspi.

Usage: accessible_tree.py BIN_DIR"""
import os, shutil, subprocess, sys, tempfile, time

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# What each page button shows: a control of its page, by role and name (the Hungarian texts).
PAGES = {
    "Kapcsolat beállítások": ("radio button", "Közvetlen kapcsolat"),
    "Modul beállítások": ("check box", "1. mód"),
    "Felhasználó lista": ("table", "Felhasználó lista"),
    "Eseménynapló": ("table", "Eseménynapló"),
}
# Read, not worked: a cell is named by its content, which may be empty.
NOT_CONTROLS = {"label", "table cell", "table column header", "table row header", "filler", "panel"}


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(77)


def nodes(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node is None:
            continue
        yield node
        try:
            count = node.childCount
            # A table's first rows stand for the rest.
            if node.getRoleName() == "table":
                count = min(count, 40)
            stack.extend(node.getChildAtIndex(i) for i in range(count))
        except Exception:
            pass


def wait_until(condition, seconds=30, step=0.05):
    """Whether condition() came true within seconds, asked every step seconds."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


def bus_answers(address):
    """Whether the session bus at address has the accessibility bus registered."""
    return subprocess.run(["dbus-send", f"--bus={address}", "--print-reply", "--dest=org.a11y.Bus",
                           "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


def state_has(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    binary = os.path.join(sys.argv[1], "remoter")
    for tool in ("Xvfb", "dbus-daemon", "dbus-send"):
        if not shutil.which(tool):
            skip(f"no {tool}")
    if not os.access(BUS_LAUNCHER, os.X_OK):
        skip("no accessibility bus launcher")
    try:
        import pyatspi
    except ImportError:
        skip("no python3-pyatspi")

    work = tempfile.mkdtemp()
    processes = []
    bus_pid = None
    try:
        number = 170 + os.getpid() % 30
        display = f":{number}"
        processes.append(subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # The server takes clients once its socket is there.
        if not wait_until(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}"), 10):
            return "FAIL: Xvfb did not come up"
        address, bus_pid = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                                           "--print-pid=1"], capture_output=True, text=True).stdout.split()[:2]
        bus_pid = int(bus_pid)
        os.environ.update(DISPLAY=display, DBUS_SESSION_BUS_ADDRESS=address)
        processes.append(subprocess.Popen([BUS_LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL))
        if not wait_until(lambda: bus_answers(address), 10):
            skip("the accessibility bus did not come up")

        def registry_answers():
            try:
                return pyatspi.Registry.getDesktop(0).childCount >= 0
            except Exception:
                return False

        # The program joins the accessibility tree as it starts: the registry is to be there by then.
        if not wait_until(registry_answers, 10):
            skip("the accessibility registry did not come up")
        folder = os.path.join(work, "user", "ORVA", "Brenlo BASE")
        os.makedirs(folder)
        with open(os.path.join(folder, "remoter.ini"), "w") as ini:
            ini.write("[USB]\nAuto=True\n[UI]\nLanguage=1038\n")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", XDG_DATA_HOME=os.path.join(work, "user"),
                   XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_CONFIG_DIRS=os.path.join(work, "common"))
        env.pop("QT_QPA_PLATFORM", None)
        program = subprocess.Popen([binary, "--demo"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        processes.append(program)

        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "remoter":
                    return app
            return None

        def find(role, name):
            app = application()
            for node in nodes(app) if app else []:
                try:
                    if node.getRoleName() == role and node.name == name:
                        return node
                except Exception:
                    continue
            return None

        def enabled(page):
            button = find("check box", page)
            return button is not None and state_has(button, pyatspi.STATE_SENSITIVE)

        def scene_up():
            dialog = find("dialog", "Kapcsolat állapota")
            return dialog is not None and state_has(dialog, pyatspi.STATE_SHOWING)

        # Connected: the page buttons take input once the settings are downloaded, and the connection
        # dialog goes at the end of its scene.
        if not wait_until(lambda: enabled("Felhasználó lista"), 30, 0.1):
            return "FAIL: the program's page buttons never came up enabled"
        if not wait_until(lambda: not scene_up(), 30, 0.1):
            return "FAIL: the connection dialog stayed up"

        faults = []
        for page, (role, name) in PAGES.items():
            # The window takes no input while a download's progress dialog is up.
            found = []

            def enabled_button():
                found[:] = [find("check box", page)]
                return found[0] is not None and state_has(found[0], pyatspi.STATE_SENSITIVE)

            wait_until(enabled_button, 30, 0.1)
            button = found[0]
            actions = button.queryAction()
            names = [actions.getName(i).lower() for i in range(actions.nActions)]
            if "toggle" not in names:
                faults.append(f"{page!r}: no toggle action ({names})")
                continue
            actions.doAction(names.index("toggle"))

            def shown():
                control = find(role, name)
                return control is not None and state_has(control, pyatspi.STATE_SHOWING)

            def still_showing():
                parts = {}
                for other, (other_role, other_name) in PAGES.items():
                    hidden = find(other_role, other_name)
                    if other != page and hidden:
                        # Qt's table corner (an empty pane) says it shows whatever its table does.
                        showing = [n for n in nodes(hidden) if n.getRoleName() != "panel" and
                                   state_has(n, pyatspi.STATE_SHOWING)]
                        if showing:
                            parts[other] = len(showing)
                return parts

            # The press is an animated click: the page shows once it is done.
            if not wait_until(shown, 10, 0.1):
                faults.append(f"{page!r}'s toggle did not show its page ({role} {name!r})")
            wait_until(lambda: not still_showing(), 5, 0.1)
            for other, count in still_showing().items():
                faults.append(f"on {page!r}, {count} parts of {other!r} still show")
            for node in nodes(application()):
                try:
                    role_name = node.getRoleName()
                    state = node.getState()
                    if role_name in NOT_CONTROLS or not state.contains(pyatspi.STATE_SHOWING) or \
                            not state.contains(pyatspi.STATE_SENSITIVE):
                        continue
                    has_action = node.queryAction().nActions > 0
                except NotImplementedError:
                    has_action = False
                except Exception:
                    continue
                if not (state.contains(pyatspi.STATE_FOCUSABLE) or has_action):
                    continue
                if role_name in ("unknown", "invalid") or not node.name.strip():
                    faults.append(f"on {page!r}: a {role_name} without a name (parent {node.parent.name!r})")
        if program.poll() is not None:
            faults.append("the program ended")
        for fault in sorted(set(faults)):
            print(f"FAIL: {fault}")
        if faults:
            return 1
        print("PASS")
        return 0
    finally:
        for process in reversed(processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        if bus_pid:
            try:
                os.kill(bus_pid, 15)
            except ProcessLookupError:
                pass
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
