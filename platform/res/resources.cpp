// The program's resources, read from the files embedded in the binary the
// first time any is looked up. Problems in them go to stderr, once; a
// resource with an error is missing.
#include "res/resources.h"

#include <cstdio>

#include "res/embedded.h"
#include "res/resource_table.h"

namespace plat::res {
namespace {

const ResourceTable& table() {
    static const ResourceTable loaded = [] {
        ResourceTable t;
        std::vector<Diagnostic> problems;
        t.load(kEmbeddedFiles, kEmbeddedFileCount, problems);
        for (const Diagnostic& d : problems) std::fprintf(stderr, "resource error: %s\n", d.toString().c_str());
        return t;
    }();
    return loaded;
}

}  // namespace

const CursorImage* findCursor(LPCSTR name) { return table().cursor(name); }
const IconImage* findIcon(LPCSTR name) { return table().icon(name); }
const MenuTemplate* findMenu(LPCSTR name) { return table().menu(name); }
const DialogTemplate* findDialog(LPCSTR name) { return table().dialog(name); }

}  // namespace plat::res
