// Ravireda's GNOME Shell extension: tells Ravireda where the pointer is.
// On a Wayland session the X server under which Ravireda runs (XWayland)
// learns of the pointer only while it is over an X window; the shell knows
// it everywhere. Nothing else learns it from here:
// - the extension serves one caller at a time, and only one whose
//   executable (from the bus's credentials of the caller, /proc/PID/exe) is
//   the installed Ravireda: PREFIX/bin/ravireda beside the PREFIX/share
//   the extension is installed in;
// - it sends to that caller's unique bus name, never as a broadcast, and
//   stops when the caller goes (or says Unsubscribe);
// - with no caller nothing polls.
// Object /org/ravireda/Pointer of the name org.ravireda.Pointer, interface
// org.ravireda.Pointer: Subscribe(), Unsubscribe(), property Serving (b).
// What it sends: org.ravireda.PointerFeed.Moved(x, y, width, height,
// buttons) on the caller's /org/ravireda/Pointer, the stage's logical
// pixels and the X mask of buttons 1 to 3, whenever they change (looked at
// once a frame at 60 Hz), one call at a time.

const POINTER_INTERFACE = `<node>
  <interface name="org.ravireda.Pointer">
    <method name="Subscribe"/>
    <method name="Unsubscribe"/>
    <property name="Serving" type="b" access="read"/>
  </interface>
</node>`;
const BUTTON_MASK = (1 << 8) | (1 << 9) | (1 << 10);
const LOOK_EVERY_MS = 16;

class PointerService {
    constructor(dir, metadata) {
        // The tests run a copy that names the program they build.
        let prefix = dir;
        for (let i = 0; i < 4 && prefix.get_parent(); i++)
            prefix = prefix.get_parent();
        this._program = metadata['ravireda-program'] || `${prefix.get_path()}/bin/ravireda`;
        this._subscriber = null;
    }

    enable() {
        this._object = Gio.DBusExportedObject.wrapJSObject(POINTER_INTERFACE, this);
        this._object.export(Gio.DBus.session, '/org/ravireda/Pointer');
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.ravireda.Pointer',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        this._stop();
        Gio.bus_unown_name(this._name);
        this._object.unexport();
        this._object = null;
    }

    get Serving() {
        return this._subscriber !== null;
    }

    SubscribeAsync(params, invocation) {
        const caller = invocation.get_sender();
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [caller]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let executable = null;
                try {
                    const [pid] = connection.call_finish(result).deepUnpack();
                    executable = GLib.file_read_link(`/proc/${pid}/exe`);
                } catch (e) {
                    executable = null;
                }
                if (executable !== this._program) {
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        `The pointer is told to ${this._program} only`);
                    return;
                }
                this._serve(caller);
                invocation.return_value(null);
            });
    }

    UnsubscribeAsync(params, invocation) {
        if (invocation.get_sender() === this._subscriber)
            this._stop();
        invocation.return_value(null);
    }

    _serve(caller) {
        this._stop();
        this._subscriber = caller;
        this._sent = '';
        this._busy = false;
        this._watch = Gio.bus_watch_name_on_connection(Gio.DBus.session, caller, Gio.BusNameWatcherFlags.NONE,
            null, () => this._stop());
        this._timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, LOOK_EVERY_MS, () => {
            this._send();
            return GLib.SOURCE_CONTINUE;
        });
        this._object.emit_property_changed('Serving', new GLib.Variant('b', true));
    }

    _send() {
        if (this._busy)
            return;
        const [x, y, mods] = global.get_pointer();
        const buttons = mods & BUTTON_MASK;
        const key = `${x},${y},${buttons}`;
        if (key === this._sent)
            return;
        this._sent = key;
        this._busy = true;
        const size = [Math.round(global.stage.width), Math.round(global.stage.height)];
        Gio.DBus.session.call(this._subscriber, '/org/ravireda/Pointer', 'org.ravireda.PointerFeed', 'Moved',
            new GLib.Variant('(iiiii)', [x, y, size[0], size[1], buttons]), null,
            Gio.DBusCallFlags.NO_AUTO_START, 1000, null, (connection, result) => {
                this._busy = false;
                try {
                    connection.call_finish(result);
                } catch (e) {
                    // Gone: the watch stops the polling.
                }
            });
    }

    _stop() {
        if (this._timer) {
            GLib.source_remove(this._timer);
            this._timer = 0;
        }
        if (this._watch) {
            Gio.bus_unwatch_name(this._watch);
            this._watch = 0;
        }
        if (this._subscriber !== null && this._object)
            this._object.emit_property_changed('Serving', new GLib.Variant('b', false));
        this._subscriber = null;
    }
}
