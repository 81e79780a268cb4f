// Modal dialog boxes from the program's templates, as native dialog
// windows: push buttons, static texts and icons at the pixel rectangles the
// USER laid out. The box stays up until USER closes it; what the user
// does in it (a button, Enter, Esc, the close box) is reported as
// Event::DialogCommand and the program's dialog procedure decides.
#pragma once

#include <QFont>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "backend/backend.h"

namespace plat::qt {

class DialogWindow;

class DialogBoxes {
public:
    using Sink = std::function<void(const Event&)>;
    using Clock = std::function<std::uint32_t()>;

    DialogBoxes(Sink sink, Clock clock);
    ~DialogBoxes();
    DialogBoxes(const DialogBoxes&) = delete;
    DialogBoxes& operator=(const DialogBoxes&) = delete;

    // Shows the box above `owner` (may be null), modal to the application.
    void open(const DialogView& view, QWindow* owner);
    void close(HWND hwnd);
    bool empty() const { return open_.empty(); }
    // The box's window; null when it is not open.
    QWidget* find(HWND hwnd) const;

private:
    Sink sink_;
    Clock clock_;
    std::map<HWND, std::unique_ptr<DialogWindow>> open_;
};

// The plain sans font, in logical pixels, that the static texts of `view`
// fit in: as large as the template's point size asks, smaller where a text
// would not fit its rectangle.
QFont dialogFont(const DialogView& view);

// A control's text as the toolkit shows it: "&x" marks the mnemonic, "&&"
// is an ampersand. For a static text this gives rich text with the letter
// underlined.
QString labelMarkup(const std::string& text);

}  // namespace plat::qt
