// GNOME Shell 43 and 44 (extensions as scripts).
const {Gio, GLib, Meta} = imports.gi;

