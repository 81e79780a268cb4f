/*
 * Shows dialog templates as Qt windows and turns what the user does in them into DialogCommand
 * events. DialogBoxes::open builds a DialogWindow from the view, shows it without waiting for an
 * answer and keeps it in open_ under its HWND. Button clicks, Enter, Esc and the close box all end
 * in command(), which hands an id to the sink. None of them takes the window down by itself;
 * DialogBoxes::close does, given the same HWND. Rectangles pass through toLogical before Qt gets
 * them.
 */
#include "qt/modal/qt_dialog_box.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "qt/window/device_pixels.h"
#include "res/resources.h"
#include "windows.h"

namespace plat::qt {

namespace {

using Kind = DialogControl::Kind;

Kind kindOf(const DialogControlView& c) { return static_cast<Kind>(c.kind); }

bool isText(const DialogControlView& c) {
    Kind k = kindOf(c);
    return k == Kind::LeftText || k == Kind::CenterText || k == Kind::RightText;
}

bool isButton(const DialogControlView& c) {
    Kind k = kindOf(c);
    return k == Kind::PushButton || k == Kind::DefPushButton;
}

// The text without its mnemonic markers.
QString plainText(const std::string& text) {
    QString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A marker is skipped and the character after it taken as it stands, so "&Save && E&xit"
        // gives "Save & Exit"; a lone '&' at the end is dropped.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out += QChar::fromLatin1(text[i]);
    }
    return out;
}

Qt::Alignment alignmentOf(const DialogControlView& c) {
    switch (kindOf(c)) {
        case Kind::CenterText: return Qt::AlignHCenter | Qt::AlignTop;
        case Kind::RightText: return Qt::AlignRight | Qt::AlignTop;
        default: return Qt::AlignLeft | Qt::AlignTop;
    }
}

// Gives a null pixmap when a side is not positive or fewer pixels came than width times height,
// because the QImage below would otherwise read past the vector.
QPixmap iconPixmap(const IconImage& icon) {
    const Image& im = icon.image;
    if (im.width <= 0 || im.height <= 0 ||
        im.pixels.size() < static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height))
        return {};
    // The QImage only borrows the pixel vector; copy() gives the pixmap data that does not depend
    // on how long the icon lives.
    QImage image(reinterpret_cast<const uchar*>(im.pixels.data()), im.width, im.height, im.width * 4,
                 QImage::Format_ARGB32);
    QPixmap pixmap = QPixmap::fromImage(image.copy());
    pixmap.setDevicePixelRatio(deviceRatio());  // drawn at its size in device pixels
    return pixmap;
}

}  // namespace

// One open dialog box.
class DialogWindow : public QDialog {
public:
    DialogWindow(const DialogView& view, QWindow* owner, DialogBoxes::Sink sink, DialogBoxes::Clock clock)
        : hwnd_(view.hwnd), owner_(owner), sink_(std::move(sink)), clock_(std::move(clock)) {
        Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
        if (view.style & WS_CAPTION) flags |= Qt::WindowTitleHint;
        else flags |= Qt::FramelessWindowHint;
        if (view.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        setWindowFlags(flags);
        setWindowTitle(QString::fromLatin1(view.caption.c_str()));
        setWindowModality(Qt::ApplicationModal);
        setFont(dialogFont(view));
        // DialogBoxes owns the window through a unique_ptr, so Qt must not delete it as well.
        setAttribute(Qt::WA_DeleteOnClose, false);

        for (const DialogControlView& c : view.controls) {
            QRect r = toLogical(c.rect);
            if (isButton(c)) {
                // Qt reads '&' as the mnemonic marker too, so a button takes the raw text, while
                // labels go through labelMarkup.
                auto* b = new QPushButton(QString::fromLatin1(c.text.c_str()), this);
                b->setGeometry(r);
                b->setAutoDefault(true);
                b->setDefault(c.isDefault);
                if (c.isDefault) defaultButton_ = b;
                // Captured by value below, since c refers into the view, which need not outlive
                // the constructor.
                unsigned id = static_cast<unsigned>(c.id);
                QObject::connect(b, &QPushButton::clicked, this, [this, id] { command(id); });
            } else if (isText(c)) {
                auto* l = new QLabel(this);
                l->setTextFormat(Qt::RichText);
                l->setText(labelMarkup(c.text));
                l->setAlignment(alignmentOf(c));
                l->setContentsMargins(0, 0, 0, 0);
                l->setIndent(0);
                l->setGeometry(r);
            } else if (kindOf(c) == Kind::Icon && c.icon) {
                auto* l = new QLabel(this);
                l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                l->setPixmap(iconPixmap(*c.icon));
                // Drawn at its own size from the rectangle's top-left corner.
                l->setGeometry(toLogical(
                    Rect::fromSize(c.rect.topLeft(), {c.icon->image.width, c.icon->image.height})));
            }
        }

        QRect client = toLogical(view.client);
        setFixedSize(client.size());
        setGeometry(client);
        // Creates the native window now; before that windowHandle() is null and the transient
        // parent could not be set.
        winId();
        if (owner && windowHandle()) windowHandle()->setTransientParent(owner);
    }

    HWND hwnd() const { return hwnd_; }
    QWindow* owner() const { return owner_; }

    // Tells USER that `id` was pressed; the dialog procedure decides.
    void command(unsigned id) {
        Event e;
        e.type = Event::Type::DialogCommand;
        e.hwnd = hwnd_;
        e.command = id;
        e.time = clock_ ? clock_() : 0;
        if (sink_) sink_(e);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // The keypad's Enter carries KeypadModifier; if it were not masked out, that key would
        // miss the plain-key branch below.
        Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier) {
            switch (e->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter: {
                    // The focused push button, else the template's default
                    // one, else IDOK.
                    auto* focused = qobject_cast<QPushButton*>(focusWidget());
                    if (focused && focused->isEnabled()) focused->click();
                    else if (defaultButton_) defaultButton_->click();  // nothing if disabled
                    else command(IDOK);
                    return;
                }
                case Qt::Key_Escape: command(IDCANCEL); return;
                default: break;
            }
        }
        QDialog::keyPressEvent(e);
    }

    void closeEvent(QCloseEvent* e) override {
        // The close box asks; the dialog procedure answers.
        e->ignore();
        command(IDCANCEL);
    }

    // The box never closes itself: only USER closes it.
    void done(int) override {}

private:
    HWND hwnd_;
    QPointer<QWindow> owner_;
    QPushButton* defaultButton_ = nullptr;
    DialogBoxes::Sink sink_;
    DialogBoxes::Clock clock_;
};

DialogBoxes::DialogBoxes(Sink sink, Clock clock) : sink_(std::move(sink)), clock_(std::move(clock)) {}

// Defined here because the header only declares DialogWindow, and destroying the map's unique_ptrs
// needs the full type.
DialogBoxes::~DialogBoxes() = default;

void DialogBoxes::open(const DialogView& view, QWindow* owner) {
    auto w = std::make_unique<DialogWindow>(view, owner, sink_, clock_);
    w->show();
    w->activateWindow();
    w->raise();
    // From here on find() and close() know the box. Another box still stored under this handle is
    // destroyed by the assignment.
    open_[view.hwnd] = std::move(w);
}

void DialogBoxes::close(HWND hwnd) {
    auto it = open_.find(hwnd);
    if (it == open_.end()) return;
    // Copied out first, as the window's own pointer goes with it in the erase; a QPointer turns
    // null should the owner be destroyed meanwhile.
    QPointer<QWindow> owner = it->second->owner();
    it->second->hide();
    open_.erase(it);
    // The owner is active again, with a window manager or without one.
    if (owner && owner->isVisible()) owner->requestActivate();
}

QWidget* DialogBoxes::find(HWND hwnd) const {
    auto it = open_.find(hwnd);
    return it == open_.end() ? nullptr : it->second.get();
}

// Starts from the template's size and steps down one pixel at a time until the static texts and
// button labels fit their rectangles in width and height. The floor of 6 pixels is taken without
// being measured. At 8 points the cell is 12 and the start 9 pixels with a device ratio of 1; with
// a ratio of 2 that is cut to 4 and raised to 6, so the loop does not run.
QFont dialogFont(const DialogView& view) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    // The template's point size gives the character cell (16 device pixels
    // high at 10 points); the letters take three quarters of it.
    int cell = view.pointSize > 0 ? view.pointSize * 16 / 10 : 16;
    int pixels = std::max(6, static_cast<int>(cell * 3 / 4 / deviceRatio()));
    for (; pixels > 6; --pixels) {
        font.setPixelSize(pixels);
        QFontMetrics fm(font);
        bool fits = true;
        for (const DialogControlView& c : view.controls) {
            if (!isText(c) && !isButton(c)) continue;
            QRect r = toLogical(c.rect);
            int room = isButton(c) ? r.width() - 4 : r.width();
            if (fm.horizontalAdvance(plainText(c.text)) > room || fm.height() > r.height()) fits = false;
        }
        if (fits) break;
    }
    font.setPixelSize(pixels);
    return font;
}

// Escapes the text one character at a time, so that a "<" in a template is not taken for a tag.
// "E&xit" puts only the x between the underline tags, "A&&B" keeps one ampersand without
// underline, and a '&' at the end is dropped.
QString labelMarkup(const std::string& text) {
    QString out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '&' && i + 1 < text.size()) {
            char next = text[++i];
            QString letter = QString(QChar::fromLatin1(next)).toHtmlEscaped();
            out += next == '&' ? letter : QStringLiteral("<u>") + letter + QStringLiteral("</u>");
            continue;
        }
        if (ch == '&') continue;
        out += QString(QChar::fromLatin1(ch)).toHtmlEscaped();
    }
    // Blanks are kept as they are, as the text would be drawn.
    out.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    return out;
}

}  // namespace plat::qt
