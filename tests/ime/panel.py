#!/usr/bin/env python3
"""An IBus panel that shows nothing and writes down what IBus tells it.

In place of ibus-ui-gtk3 (ibus-daemon --panel=disable, then this), it owns
the panel's name on the IBus bus and writes a line of JSON to LOG for each
call: the cursor location the focused input context gave
({"cursor": [x, y, w, h]}, screen pixels; the candidate window goes below
its right end), the text being composed ({"preedit": TEXT, "visible": B};
clients that show no composition of their own leave it to the panel), and
the focus ({"focus": PATH}). Ends when IBus goes away.
Usage: panel.py LOG
"""
import json
import sys

import gi

gi.require_version("IBus", "1.0")
from gi.repository import GLib, IBus  # noqa: E402


class Panel(IBus.PanelService):
    def __init__(self, bus, log):
        super().__init__(connection=bus.get_connection(), object_path=IBus.PATH_PANEL)
        self.log = log
        self.preedit = ""

    def write(self, **entry):
        self.log.write(json.dumps(entry, ensure_ascii=False) + "\n")
        self.log.flush()

    def do_set_cursor_location(self, x, y, w, h):
        self.write(cursor=[x, y, w, h])

    def do_update_preedit_text(self, text, cursor_pos, visible):
        self.preedit = text.get_text()
        self.write(preedit=self.preedit, visible=bool(visible))

    def do_show_preedit_text(self):
        self.write(preedit=self.preedit, visible=True)

    def do_hide_preedit_text(self):
        self.write(preedit=self.preedit, visible=False)

    def do_focus_in(self, path):
        self.write(focus=path)


def main():
    IBus.init()
    bus = IBus.Bus()
    if not bus.is_connected():
        sys.exit("panel: no IBus to connect to")
    loop = GLib.MainLoop()
    bus.connect("disconnected", lambda _bus: loop.quit())
    with open(sys.argv[1], "a", encoding="utf-8") as log:
        panel = Panel(bus, log)
        bus.request_name(IBus.SERVICE_PANEL, IBus.BusNameFlag.REPLACE_EXISTING)
        panel.write(ready=True)
        loop.run()


if __name__ == "__main__":
    main()
