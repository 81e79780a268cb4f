// For Ravireda's end-to-end tests only: the desktop as the tests expect
// it, without the overview GNOME Shell opens at start, and the tests'
// native window at a known place.
const Main = imports.ui.main;

class TestTools {
    enable() {
        this._startup = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
        Main.overview.hide();
        this._created = global.display.connect('window-created', (display, window) => {
            if (window.get_wm_class() !== 'ravireda-native') return;
            const place = () => window.move_resize_frame(false, 780, 40, 460, 300);
            place();
            const actor = window.get_compositor_private();
            if (actor) actor.connect('first-frame', place);
        });
    }

    disable() {
        Main.layoutManager.disconnect(this._startup);
        global.display.disconnect(this._created);
    }
}

function init() {
    return new TestTools();
}
