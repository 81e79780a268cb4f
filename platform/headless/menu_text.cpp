/*
 * Turns raw item texts into what a menu shows and finds the item an answer means. menuLabel parses
 * the '&' markers; mnemonicOf builds on it, and findMenuPath compares those letters level by
 * level, while findMenuCommand searches the whole tree by number. Both searches return a pointer
 * into the caller's items, so the menu must outlive the choice.
 */
#include "headless/menu_text.h"

#include <cctype>

namespace plat::headless {

MenuLabel menuLabel(const std::string& itemText) {
    MenuLabel label;
    for (std::size_t i = 0; i < itemText.size(); ++i) {
        char c = itemText[i];
        // "&File" gives "File" with underline 0, and "A && B" gives "A & B" with no underline. A
        // marker at the very end has nothing to mark and is kept as a plain '&'.
        if (c == '&' && i + 1 < itemText.size()) {
            c = itemText[++i];
            if (c != '&' && label.underline < 0) label.underline = static_cast<int>(label.text.size());
        }
        label.text += c;
    }
    return label;
}

char mnemonicOf(const std::string& itemText) {
    MenuLabel label = menuLabel(itemText);
    if (label.underline < 0) return 0;
    // The cast to unsigned char keeps toupper defined for characters above 127.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(label.text[static_cast<std::size_t>(label.underline)])));
}

std::string menuItemsText(const std::vector<MenuItem>& items) {
    std::string text;
    for (const MenuItem& item : items) {
        if (!text.empty()) text += '|';
        if (item.separator)
            text += '-';
        else
            text += item.text + (item.popup ? ">" : "");
    }
    return text;
}

namespace {

const MenuItem* findCommand(const std::vector<MenuItem>& items, UINT id) {
    for (const MenuItem& item : items) {
        // A submenu's own id is not compared; its items are searched before the items that follow
        // it.
        if (item.popup) {
            if (const MenuItem* inner = findCommand(item.items, id)) return inner;
        } else if (!item.separator && item.id == id) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

MenuChoice findMenuCommand(const std::vector<MenuItem>& items, UINT id) {
    MenuChoice choice;
    choice.item = findCommand(items, id);
    if (!choice.item) choice.error = "the menu has no item with command " + std::to_string(id);
    return choice;
}

MenuChoice findMenuPath(const std::vector<MenuItem>& items, const std::string& path) {
    MenuChoice choice;
    const std::vector<MenuItem>* level = &items;
    std::string where = "the menu";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const MenuItem* found = nullptr;
        int matches = 0;
        for (const MenuItem& item : *level)
            if (!item.separator && mnemonicOf(item.text) == path[i]) {
                if (!found) found = &item;
                ++matches;
            }
        std::string letter(1, path[i]);
        if (!found) {
            choice.error = where + " has no item with the mnemonic '" + letter + "'";
            return choice;
        }
        // A letter shared by two items is an error, not a choice of the first.
        if (matches > 1) {
            choice.error = where + " has " + std::to_string(matches) + " items with the mnemonic '" + letter + "'";
            return choice;
        }
        bool last = i + 1 == path.size();
        if (found->popup && last) {
            choice.error = "'" + found->text + "' opens a submenu; it is not a command";
            return choice;
        }
        if (!found->popup && !last) {
            choice.error = "'" + found->text + "' is a command; it has no submenu for '" + path.substr(i + 1) + "'";
            return choice;
        }
        if (last) {
            choice.item = found;
            return choice;
        }
        where = "submenu '" + found->text + "'";
        level = &found->items;
    }
    // Reached only with an empty path, since the last letter returns in every branch.
    choice.error = "no mnemonics given";
    return choice;
}

}  // namespace plat::headless
