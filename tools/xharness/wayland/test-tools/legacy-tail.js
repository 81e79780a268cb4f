
function init() {
    return new TestTools();
}
