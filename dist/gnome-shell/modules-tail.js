
export default class RaviredaPointerExtension extends Extension {
    enable() {
        this._service = new PointerService(this.dir, this.metadata);
        this._service.enable();
    }

    disable() {
        this._service.disable();
        this._service = null;
    }
}
