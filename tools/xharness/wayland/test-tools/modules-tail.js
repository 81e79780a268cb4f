
export default class TestToolsExtension extends Extension {
    enable() {
        this._tools = new TestTools();
        this._tools.enable();
    }

    disable() {
        this._tools.disable();
        this._tools = null;
    }
}
