// The program's resources, built from a set of resource files: every file
// whose name ends in ".rc" is a resource script, and the cursor and icon
// statements name pixel grid files of the same set.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "res/diagnostic.h"
#include "res/embedded.h"
#include "res/resources.h"

namespace plat::res {

class ResourceTable {
public:
    // Parses the scripts among `files` in their order and the grids they
    // name. A resource whose definition has an error is left out and the
    // error reported in `problems`; so is a second resource of the same
    // type and name (the first stays).
    void load(const EmbeddedFile* files, std::size_t count, std::vector<Diagnostic>& problems);

    // Null when there is no such resource; `name` as in res/resources.h.
    const CursorImage* cursor(LPCSTR name) const;
    const IconImage* icon(LPCSTR name) const;
    const MenuTemplate* menu(LPCSTR name) const;
    const DialogTemplate* dialog(LPCSTR name) const;

private:
    std::map<std::string, CursorImage> cursors_;
    std::map<std::string, IconImage> icons_;
    std::map<std::string, MenuTemplate> menus_;
    std::map<std::string, DialogTemplate> dialogs_;
};

}  // namespace plat::res
