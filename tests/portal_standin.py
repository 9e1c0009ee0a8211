"""A stand-in for the XDG desktop portal's settings on the session bus: the
real interface (org.freedesktop.portal.Settings at
/org/freedesktop/portal/desktop, name org.freedesktop.portal.Desktop), with
the appearance a test gives it:
    portal_standin.py COLOR_SCHEME CONTRAST [COMMANDS]
It prints "ready" once it owns its name; each line "KEY VALUE" on its input
(or read from the FIFO COMMANDS) changes a setting of
org.freedesktop.appearance and says so (SettingChanged), as the portal does
when the desktop's look changes."""
import os
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.portal.Settings">
  <method name="ReadAll"><arg type="as" direction="in"/><arg type="a{sa{sv}}" direction="out"/></method>
  <method name="Read"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <method name="ReadOne"><arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="v" direction="out"/></method>
  <signal name="SettingChanged"><arg type="s"/><arg type="s"/><arg type="v"/></signal>
  <property name="version" type="u" access="read"/>
</interface></node>"""
APPEARANCE = "org.freedesktop.appearance"
PATH = "/org/freedesktop/portal/desktop"

settings = {"color-scheme": int(sys.argv[1]), "contrast": int(sys.argv[2])}
loop = GLib.MainLoop()
bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def called(connection, sender, path, interface, method, args, invocation):
    if method == "ReadAll":
        wanted = args.unpack()[0]
        found = {APPEARANCE: {k: GLib.Variant("u", v) for k, v in settings.items()}} \
            if not wanted or APPEARANCE in wanted else {}
        invocation.return_value(GLib.Variant("(a{sa{sv}})", (found,)))
    elif args.unpack()[0] == APPEARANCE and args.unpack()[1] in settings:
        value = GLib.Variant("u", settings[args.unpack()[1]])
        invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", value) if method == "Read" else value,)))
    else:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")


def heard(channel, condition):
    line = channel.readline()
    if not line:
        loop.quit()
        return False
    key, value = line.split()
    settings[key] = int(value)
    bus.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                    GLib.Variant("(ssv)", (APPEARANCE, key, GLib.Variant("u", int(value)))))
    bus.flush_sync()
    return True


node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
bus.register_object(PATH, node.interfaces[0], called, None, None)
Gio.bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                               lambda *_: print("ready", flush=True), lambda *_: loop.quit())
# Read and write, so that the FIFO never reads as ended between writers.
commands = os.open(sys.argv[3], os.O_RDWR) if len(sys.argv) > 3 else sys.stdin.fileno()
GLib.io_add_watch(GLib.IOChannel.unix_new(commands), GLib.IO_IN | GLib.IO_HUP, heard)
loop.run()
