// GNOME Shell 43 and 44 (extensions as scripts).
const Main = imports.ui.main;

