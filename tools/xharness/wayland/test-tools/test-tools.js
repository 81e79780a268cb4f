// For Ravireda's end-to-end tests only: the desktop as the tests expect
// it, without the overview GNOME Shell opens at start, and the tests'
// native window at a known place; and the shell's unsafe mode, so that
// org.gnome.Shell.Eval can look at a test's desktop by hand.
class TestTools {
    enable() {
        // org.gnome.Shell.Eval, for looking at a test's desktop by hand.
        global.context.unsafe_mode = true;
        this._startup = Main.layoutManager.connect('startup-complete', () => Main.overview.hide());
        Main.overview.hide();
        // Once mapped: mutter places a new window itself before that.
        this._mapped = global.window_manager.connect('map', (wm, actor) => {
            if (actor.meta_window.get_wm_class() === 'ravireda-native')
                actor.meta_window.move_resize_frame(false, 780, 40, 460, 300);
        });
    }

    disable() {
        global.context.unsafe_mode = false;
        Main.layoutManager.disconnect(this._startup);
        global.window_manager.disconnect(this._mapped);
    }
}
