/*
 * Fills four maps, one for each resource type, from a set of embedded files and answers lookups in
 * them. Loading parses each script in turn and passes its four lists through one shared step,
 * which makes the key, drops duplicates and stores what could be built. Cursor and icon statements
 * first fetch and parse their pixel grid, while menus and dialogs are moved across as they are.
 * Storing and looking up both go through resourceKey, so a change to how keys are made affects
 * both sides alike.
 */
#include "res/resource_table.h"

#include <optional>
#include <string_view>

#include "res/pixel_grid.h"
#include "res/rc_script.h"

namespace plat::res {
namespace {

// The length test must come first: for a shorter name, size() - 3 would wrap round to a huge
// offset and substr would throw.
bool endsWithRc(std::string_view name) {
    if (name.size() < 3) return false;
    std::string_view ext = name.substr(name.size() - 3);
    return ext[0] == '.' && (ext[1] == 'r' || ext[1] == 'R') && (ext[2] == 'c' || ext[2] == 'C');
}

// Compares file names exactly, case included, unlike resource names. An entry with a null name is
// skipped before the comparison, which would otherwise read through the null pointer.
const EmbeddedFile* findFile(const EmbeddedFile* files, std::size_t count, std::string_view name) {
    for (std::size_t i = 0; i < count; ++i) {
        if (files[i].name && name == files[i].name) return &files[i];
    }
    return nullptr;
}

// The pointer returned points into the map itself; it stays good while other entries are added,
// but not once the table is destroyed.
template <class T>
const T* find(const std::map<std::string, T>& table, LPCSTR name) {
    if (!name) return nullptr;
    auto it = table.find(resourceKey(name));
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

// Adds to what the maps already hold, so the duplicate check also works across scripts. A script
// that stops at an error still contributes the resources completed before it, and the next script
// is read as usual.
void ResourceTable::load(const EmbeddedFile* files, std::size_t count, std::vector<Diagnostic>& problems) {
    for (std::size_t i = 0; i < count; ++i) {
        const EmbeddedFile& script = files[i];
        if (!script.name || !script.text || !endsWithRc(script.name)) continue;
        ResourceScript parsed = parseResourceScript(script.text, script.name, problems);

        // Enters each resource of one type under its key; a second one of a
        // name is reported and left out (the first stays), and so is one
        // that `make` turns into nothing (having reported why).
        auto enter = [&](auto& table, const char* type, auto& resources, auto lineOf, auto make) {
            for (std::size_t r = 0; r < resources.size(); ++r) {
                std::string key = resourceKey(std::string_view(resources[r].name));
                // Tested before `make`, so a duplicate's grid is never parsed. A first resource
                // that failed to build left no key behind, so a later one of that name is entered
                // without complaint.
                if (table.count(key)) {
                    problems.push_back(Diagnostic{script.name, lineOf(r), std::string("second ") + type + " named '" +
                                                                           resources[r].name + "' (the first one stays)"});
                    continue;
                }
                if (auto made = make(resources[r])) table[key] = std::move(*made);
            }
        };
        // The grid of a cursor or icon statement, or nothing after reporting why.
        auto grid = [&](const ImageReference& ref, GridUse use) -> std::optional<PixelGrid> {
            const EmbeddedFile* file = findFile(files, count, ref.file);
            if (!file || !file->text) {
                problems.push_back(Diagnostic{script.name, ref.line, "no resource file \"" + ref.file + "\""});
                return std::nullopt;
            }
            return parsePixelGrid(file->text, ref.file, problems, use);
        };
        enter(cursors_, "cursor", parsed.cursors, [&](std::size_t r) { return parsed.cursors[r].line; },
              [&](const ImageReference& ref) -> std::optional<CursorImage> {
                  // A grid without a hotspot gives the cursor a default Point.
                  std::optional<PixelGrid> g = grid(ref, GridUse::Cursor);
                  if (!g) return std::nullopt;
                  return CursorImage{ref.name, std::move(g->image), g->hotspot.value_or(Point{})};
              });
        enter(icons_, "icon", parsed.icons, [&](std::size_t r) { return parsed.icons[r].line; },
              [&](const ImageReference& ref) -> std::optional<IconImage> {
                  std::optional<PixelGrid> g = grid(ref, GridUse::Icon);
                  if (!g) return std::nullopt;
                  return IconImage{ref.name, std::move(g->image)};
              });
        // Menus and dialogs arrive complete, so their `make` cannot fail and simply empties the
        // parsed entry. Their lines come from the parallel vectors, which must keep the same
        // order.
        enter(menus_, "menu", parsed.menus, [&](std::size_t r) { return parsed.menuLines[r]; },
              [](MenuTemplate& m) { return std::optional<MenuTemplate>(std::move(m)); });
        enter(dialogs_, "dialog", parsed.dialogs, [&](std::size_t r) { return parsed.dialogLines[r]; },
              [](DialogTemplate& d) { return std::optional<DialogTemplate>(std::move(d)); });
    }
}

const CursorImage* ResourceTable::cursor(LPCSTR name) const { return find(cursors_, name); }
const IconImage* ResourceTable::icon(LPCSTR name) const { return find(icons_, name); }
const MenuTemplate* ResourceTable::menu(LPCSTR name) const { return find(menus_, name); }
const DialogTemplate* ResourceTable::dialog(LPCSTR name) const { return find(dialogs_, name); }

}  // namespace plat::res
