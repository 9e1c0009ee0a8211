"""A client as a screen reader is one, for bench/accessibility: it hears every
event, and reads the tree of each application that joins the bus (names,
roles, states), so that the bridge under measurement has someone to tell.
Run with the system's Python (pyatspi)."""
import pyatspi


def read(accessible):
    accessible.name, accessible.getRoleName(), accessible.getState()
    for child in accessible:
        read(child)


def joined(event):
    if event.source.getRoleName() == "desktop frame" and event.type.startswith("object:children-changed:add"):
        try:
            read(event.any_data)
        except Exception:  # it left while being read
            pass


pyatspi.Registry.registerEventListener(joined, "object:children-changed")
pyatspi.Registry.registerEventListener(lambda event: None, "object", "window", "focus")
pyatspi.Registry.start()
