#include "res/resource_table.h"

#include <optional>
#include <string_view>

#include "res/pixel_grid.h"
#include "res/rc_script.h"

namespace plat::res {
namespace {

bool endsWithRc(std::string_view name) {
    if (name.size() < 3) return false;
    std::string_view ext = name.substr(name.size() - 3);
    return ext[0] == '.' && (ext[1] == 'r' || ext[1] == 'R') && (ext[2] == 'c' || ext[2] == 'C');
}

const EmbeddedFile* findFile(const EmbeddedFile* files, std::size_t count, std::string_view name) {
    for (std::size_t i = 0; i < count; ++i) {
        if (files[i].name && name == files[i].name) return &files[i];
    }
    return nullptr;
}

template <class T>
const T* find(const std::map<std::string, T>& table, LPCSTR name) {
    if (!name) return nullptr;
    auto it = table.find(resourceKey(name));
    return it == table.end() ? nullptr : &it->second;
}

}  // namespace

void ResourceTable::load(const EmbeddedFile* files, std::size_t count, std::vector<Diagnostic>& problems) {
    for (std::size_t i = 0; i < count; ++i) {
        const EmbeddedFile& script = files[i];
        if (!script.name || !script.text || !endsWithRc(script.name)) continue;
        ResourceScript parsed = parseResourceScript(script.text, script.name, problems);

        auto duplicate = [&](int line, const char* type, const std::string& name) {
            problems.push_back(Diagnostic{script.name, line, std::string("second ") + type + " named '" + name +
                                                                  "' (the first one stays)"});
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

        for (const ImageReference& ref : parsed.cursors) {
            std::string key = resourceKey(std::string_view(ref.name));
            if (cursors_.count(key)) {
                duplicate(ref.line, "cursor", ref.name);
                continue;
            }
            std::optional<PixelGrid> g = grid(ref, GridUse::Cursor);
            if (!g) continue;
            cursors_[key] = CursorImage{ref.name, std::move(g->image), g->hotspot.value_or(Point{})};
        }
        for (const ImageReference& ref : parsed.icons) {
            std::string key = resourceKey(std::string_view(ref.name));
            if (icons_.count(key)) {
                duplicate(ref.line, "icon", ref.name);
                continue;
            }
            std::optional<PixelGrid> g = grid(ref, GridUse::Icon);
            if (!g) continue;
            icons_[key] = IconImage{ref.name, std::move(g->image)};
        }
        for (std::size_t m = 0; m < parsed.menus.size(); ++m) {
            std::string key = resourceKey(std::string_view(parsed.menus[m].name));
            if (menus_.count(key)) {
                duplicate(parsed.menuLines[m], "menu", parsed.menus[m].name);
                continue;
            }
            menus_[key] = std::move(parsed.menus[m]);
        }
        for (std::size_t d = 0; d < parsed.dialogs.size(); ++d) {
            std::string key = resourceKey(std::string_view(parsed.dialogs[d].name));
            if (dialogs_.count(key)) {
                duplicate(parsed.dialogLines[d], "dialog", parsed.dialogs[d].name);
                continue;
            }
            dialogs_[key] = std::move(parsed.dialogs[d]);
        }
    }
}

const CursorImage* ResourceTable::cursor(LPCSTR name) const { return find(cursors_, name); }
const IconImage* ResourceTable::icon(LPCSTR name) const { return find(icons_, name); }
const MenuTemplate* ResourceTable::menu(LPCSTR name) const { return find(menus_, name); }
const DialogTemplate* ResourceTable::dialog(LPCSTR name) const { return find(dialogs_, name); }

}  // namespace plat::res
