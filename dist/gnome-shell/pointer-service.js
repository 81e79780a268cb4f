// Ravireda's GNOME Shell extension: tells Ravireda where the pointer is.
// On a Wayland session the X server under which Ravireda runs (XWayland)
// learns of the pointer only while it is over an X window; the shell knows
// it everywhere. Nothing else learns it from here:
// - the extension serves one caller at a time, and only one whose
//   executable (from the bus's credentials of the caller, /proc/PID/exe) is
//   the installed Ravireda: PREFIX/libexec/ravireda/ravireda (the program
//   that PREFIX/bin/ravireda starts) beside the PREFIX/share the extension
//   is installed in (or that file as it was before a package upgrade
//   replaced it: "PATH (deleted)");
// - the caller hands over one end of a socket pair of its own making
//   (Subscribe(h), a SOCK_SEQPACKET socket whose peer is the caller's
//   process); the pointer goes down that socket and nowhere else: nothing
//   with a position crosses the session bus;
// - it stops when the caller goes, says Unsubscribe, or closes its end; a
//   new subscriber that passes takes the place (a restarted Ravireda), and
//   the one that lost it finds its socket closed;
// - it looks only when the shell says the pointer moved (the cursor
//   tracker's position-invalidated) or that there was input (the idle
//   monitor's user-active watch: a button pressed or released where the
//   pointer stands), at most once a frame; with a still pointer, or no
//   caller, nothing runs.
// Object /org/ravireda/Pointer of the name org.ravireda.Pointer, interface
// org.ravireda.Pointer: Subscribe(h), Unsubscribe(), property Serving (b).
// Each record on the socket: five 32-bit integers in the machine's order,
// x, y, width, height, buttons: the stage's logical pixels and the X mask
// of buttons 1 to 3, sent whenever they change.

const POINTER_INTERFACE = `<node>
  <interface name="org.ravireda.Pointer">
    <method name="Subscribe"><arg type="h" direction="in" name="feed"/></method>
    <method name="Unsubscribe"/>
    <property name="Serving" type="b" access="read"/>
  </interface>
</node>`;
const BUTTON_MASK = (1 << 8) | (1 << 9) | (1 << 10);
const FRAME_MS = 16;

class PointerService {
    constructor(dir, metadata) {
        // The tests run a copy that names the program they build.
        let prefix = dir;
        for (let i = 0; i < 4 && prefix.get_parent(); i++)
            prefix = prefix.get_parent();
        this._program = metadata['ravireda-program'] || `${prefix.get_path()}/libexec/ravireda/ravireda`;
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
        let socket = null;
        try {
            // Taken out of the message, so that closing it here closes it
            // (a copy left in the message would live until it is collected).
            const fds = invocation.get_message().get_unix_fd_list().steal_fds();
            fds.forEach((fd, i) => {
                if (i !== params[0])
                    GLib.close(fd);
            });
            socket = Gio.Socket.new_from_fd(fds[params[0]]);
        } catch (e) {
            invocation.return_dbus_error('org.freedesktop.DBus.Error.InvalidArgs', 'Subscribe takes a socket');
            return;
        }
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
            'GetConnectionUnixProcessID', new GLib.Variant('(s)', [caller]), new GLib.VariantType('(u)'),
            Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
                let pid = -1, executable = null, peer = -2;
                try {
                    [pid] = connection.call_finish(result).deepUnpack();
                    executable = GLib.file_read_link(`/proc/${pid}/exe`);
                    peer = socket.get_credentials().get_unix_pid();
                } catch (e) {
                    executable = null;
                }
                if (executable !== this._program && executable !== `${this._program} (deleted)`) {
                    socket.close();
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        `The pointer is told to ${this._program} only`);
                    return;
                }
                if (peer !== pid || socket.get_socket_type() !== Gio.SocketType.SEQPACKET) {
                    socket.close();
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
                        'The socket is not one of the caller\'s own socket pairs');
                    return;
                }
                this._serve(caller, socket);
                invocation.return_value(null);
            });
    }

    UnsubscribeAsync(params, invocation) {
        if (invocation.get_sender() === this._subscriber)
            this._stop();
        invocation.return_value(null);
    }

    _serve(caller, socket) {
        this._stop();
        this._subscriber = caller;
        this._socket = socket;
        socket.set_blocking(false);
        this._sent = '';
        this._lookedAt = 0;
        this._watch = Gio.bus_watch_name_on_connection(Gio.DBus.session, caller, Gio.BusNameWatcherFlags.NONE,
            null, () => this._stop());
        // The caller closing its end (or going) wakes this once.
        this._hangUp = socket.create_source(GLib.IOCondition.HUP | GLib.IOCondition.ERR, null);
        this._hangUp.set_callback(() => {
            this._hangUp = null;
            this._stop();
            return GLib.SOURCE_REMOVE;
        });
        this._hangUp.attach(null);
        this._tracker = global.backend?.get_cursor_tracker?.() ?? Meta.CursorTracker.get_for_display(global.display);
        this._moved = this._tracker.connect('position-invalidated', () => this._wake());
        this._idleMonitor = global.backend.get_core_idle_monitor();
        this._armActive();
        this._object.emit_property_changed('Serving', new GLib.Variant('b', true));
        this._look();
    }

    // One call on the next input of any kind; re-armed after each.
    _armActive() {
        this._active = this._idleMonitor.add_user_active_watch(() => {
            this._active = 0;
            if (this._subscriber === null)
                return;
            this._armActive();
            this._wake();
        });
    }

    // A look at the pointer as soon as the shell has handled what it was
    // told, and at most once a frame.
    _wake() {
        if (this._timer)
            return;
        const wait = Math.max(0, this._lookedAt + FRAME_MS - GLib.get_monotonic_time() / 1000);
        this._timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, Math.ceil(wait), () => {
            this._timer = 0;
            this._look();
            return GLib.SOURCE_REMOVE;
        });
    }

    _look() {
        this._lookedAt = GLib.get_monotonic_time() / 1000;
        const [x, y, mods] = global.get_pointer();
        const buttons = mods & BUTTON_MASK;
        const key = `${x},${y},${buttons}`;
        if (key === this._sent || this._subscriber === null)
            return;
        const record = new Int32Array([x, y, Math.round(global.stage.width), Math.round(global.stage.height),
            buttons]);
        try {
            this._socket.send(new Uint8Array(record.buffer), null);
            this._sent = key;
        } catch (e) {
            // A closed socket hangs up. A full one (the program stopped):
            // a look again once it takes more, so that the last place
            // reaches it even if the pointer stays there.
            if (!e.matches(Gio.IOErrorEnum, Gio.IOErrorEnum.WOULD_BLOCK)) {
                this._stop();
            } else if (!this._writable) {
                this._writable = this._socket.create_source(GLib.IOCondition.OUT, null);
                this._writable.set_callback(() => {
                    this._writable = null;
                    this._look();
                    return GLib.SOURCE_REMOVE;
                });
                this._writable.attach(null);
            }
        }
    }

    _stop() {
        if (this._timer) {
            GLib.source_remove(this._timer);
            this._timer = 0;
        }
        if (this._moved) {
            this._tracker.disconnect(this._moved);
            this._moved = 0;
        }
        if (this._active) {
            this._idleMonitor.remove_watch(this._active);
            this._active = 0;
        }
        if (this._watch) {
            Gio.bus_unwatch_name(this._watch);
            this._watch = 0;
        }
        for (const source of ['_hangUp', '_writable']) {
            if (this[source]) {
                this[source].destroy();
                this[source] = null;
            }
        }
        if (this._socket) {
            this._socket.close();
            this._socket = null;
        }
        if (this._subscriber !== null && this._object)
            this._object.emit_property_changed('Serving', new GLib.Variant('b', false));
        this._subscriber = null;
    }
}
