// Menu item texts as the desktop shows and answers them: the '&' marker of
// a mnemonic, the item list in one line, and the item that a command
// number or the user's mnemonic letters choose.
#pragma once

#include <string>
#include <vector>

#include "res/resources.h"

namespace plat::headless {

// An item's text as shown: the '&' markers taken out ("&&" shows one '&'),
// and the index of the underlined character (-1: none).
struct MenuLabel {
    std::string text;
    int underline = -1;
};
MenuLabel menuLabel(const std::string& itemText);

// The character after the first single '&', upper case; 0 when there is none.
char mnemonicOf(const std::string& itemText);

// The items joined by '|': a command item's text, a submenu's text followed
// by '>', a separator as '-'.
std::string menuItemsText(const std::vector<MenuItem>& items);

// What an answer found: a command item, or why there is none.
struct MenuChoice {
    const MenuItem* item = nullptr;
    std::string error;  // empty when `item` is set
};
// The command item with command number `id`, in the menu or its submenus
// (the first in menu order).
MenuChoice findMenuCommand(const std::vector<MenuItem>& items, UINT id);
// The item chosen by pressing the mnemonic letters of `path` (upper case),
// one a level: every letter but the last must open a submenu, the last must
// choose a command item.
MenuChoice findMenuPath(const std::vector<MenuItem>& items, const std::string& path);

}  // namespace plat::headless
