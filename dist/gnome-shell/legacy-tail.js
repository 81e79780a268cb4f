
function init(extension) {
    let service = null;
    return {
        enable() {
            service = new PointerService(extension.dir, extension.metadata);
            service.enable();
        },
        disable() {
            service.disable();
            service = null;
        },
    };
}
