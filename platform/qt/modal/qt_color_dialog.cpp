/*
 * Shows a colour dialog of 48 basic and 16 custom swatches and hands back the colour picked. The
 * swatches share one run of indexes, 0 to 63, across two grid widgets. The grids only draw and
 * report clicks and arrow keys, while the dialog decides the selection and tells both grids when
 * it changes. The entry function builds the dialog, places it over its owner, runs it and writes
 * the result into the request only when the dialog was accepted.
 */
#include "qt/modal/qt_color_dialog.h"

#include <QColorDialog>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

#include "qt/exit_signal_watch.h"

namespace plat::qt {

namespace {
// Red sits in the low byte: rgb(255, 128, 0) is 0x0080FF.
constexpr COLORREF rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
}  // namespace

// Light tints, full colours, three darker shades and a row of mixed
// colours; the last column runs from white to black through the greys. The
// headless desktop's model of this dialog has the same swatches.
const std::array<COLORREF, 48> kBasicColors = {
    rgb(255, 128, 128), rgb(255, 192, 128), rgb(255, 255, 128), rgb(128, 255, 128),
    rgb(128, 255, 255), rgb(128, 128, 255), rgb(192, 128, 255), rgb(255, 255, 255),

    rgb(255, 0, 0),     rgb(255, 128, 0),   rgb(255, 255, 0),   rgb(0, 255, 0),
    rgb(0, 255, 255),   rgb(0, 0, 255),     rgb(128, 0, 255),   rgb(192, 192, 192),

    rgb(192, 0, 0),     rgb(192, 96, 0),    rgb(192, 192, 0),   rgb(0, 192, 0),
    rgb(0, 192, 192),   rgb(0, 0, 192),     rgb(96, 0, 192),    rgb(160, 160, 160),

    rgb(128, 0, 0),     rgb(128, 64, 0),    rgb(128, 128, 0),   rgb(0, 128, 0),
    rgb(0, 128, 128),   rgb(0, 0, 128),     rgb(64, 0, 128),    rgb(128, 128, 128),

    rgb(64, 0, 0),      rgb(64, 32, 0),     rgb(64, 64, 0),     rgb(0, 64, 0),
    rgb(0, 64, 64),     rgb(0, 0, 64),      rgb(32, 0, 64),     rgb(64, 64, 64),

    rgb(255, 0, 128),   rgb(255, 128, 192), rgb(128, 255, 0),   rgb(0, 255, 128),
    rgb(0, 128, 255),   rgb(128, 192, 255), rgb(255, 0, 255),   rgb(0, 0, 0),
};

namespace {

constexpr int kColumns = 8;
constexpr int kBasicRows = 6;
constexpr int kCustomRows = 2;
constexpr int kBasicCount = kColumns * kBasicRows;
// 48 + 8 * 2 = 64, so the custom swatches have the indexes 48 to 63.
constexpr int kCount = kBasicCount + kColumns * kCustomRows;
constexpr int kPitchX = 26;  // a swatch and its gap
constexpr int kPitchY = 22;

QColor toQColor(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

COLORREF toColorRef(const QColor& c) {
    return rgb(static_cast<unsigned>(c.red()), static_cast<unsigned>(c.green()), static_cast<unsigned>(c.blue()));
}

// One grid of swatches; `first` is the index of its first swatch among
// all the dialog's swatches.
class SwatchGrid : public QWidget {
public:
    SwatchGrid(int first, int rows, QWidget* parent) : QWidget(parent), first_(first), rows_(rows) {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(kColumns * kPitchX, rows * kPitchY);
        colors_.assign(static_cast<std::size_t>(rows * kColumns), 0);
    }

    std::function<void(int)> onPick;         // a swatch was clicked
    std::function<void(int, int)> onArrow;  // an arrow key: dx, dy

    int first() const { return first_; }
    int count() const { return rows_ * kColumns; }
    bool holds(int index) const { return index >= first_ && index < first_ + count(); }
    // The index counts over the whole dialog and must pass holds(): the custom grid keeps swatch
    // 50 at position 2.
    COLORREF color(int index) const { return colors_[static_cast<std::size_t>(index - first_)]; }
    void setColor(int index, COLORREF c) {
        colors_[static_cast<std::size_t>(index - first_)] = c;
        update();
    }
    // An index of the other grid matches no swatch here, which is how the old mark goes away when
    // the selection moves across.
    void setSelected(int index) {
        selected_ = index;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int i = 0; i < count(); ++i) {
            // Swatch 10 of a grid is column 2 of row 1, at x 52, y 22.
            QRect cell((i % kColumns) * kPitchX, (i / kColumns) * kPitchY, kPitchX, kPitchY);
            QRect swatch = cell.adjusted(3, 3, -3, -3);
            // A sunken well holding the colour.
            p.fillRect(swatch, palette().color(QPalette::Dark));
            // Leaves the dark colour showing along the top and left; the next fill leaves this
            // light one along the bottom and right.
            p.fillRect(swatch.adjusted(1, 1, 0, 0), palette().color(QPalette::Light));
            p.fillRect(swatch.adjusted(1, 1, -1, -1), toQColor(colors_[static_cast<std::size_t>(i)]));
            if (first_ + i == selected_) {
                p.setPen(QPen(Qt::black, 2));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(cell).adjusted(2, 2, -2, -2));
                if (hasFocus()) {
                    QPen dots(palette().color(QPalette::WindowText), 1, Qt::DotLine);
                    p.setPen(dots);
                    // A one-pixel pen draws a pixel past the rectangle's width and height, so it
                    // is shrunk to stay inside the cell.
                    p.drawRect(cell.adjusted(0, 0, -1, -1));
                }
            }
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        QPoint pos = e->position().toPoint();
        int col = pos.x() / kPitchX, row = pos.y() / kPitchY;
        if (col < 0 || col >= kColumns || row < 0 || row >= rows_) return;
        // Row 1, column 3 of the custom grid is 48 + 8 + 3 = 59.
        if (onPick) onPick(first_ + row * kColumns + col);
    }

    void keyPressEvent(QKeyEvent* e) override {
        int dx = 0, dy = 0;
        switch (e->key()) {
            case Qt::Key_Left: dx = -1; break;
            case Qt::Key_Right: dx = 1; break;
            case Qt::Key_Up: dy = -1; break;
            case Qt::Key_Down: dy = 1; break;
            // The base class ignores the key, so it goes on to the dialog, where Enter and Escape
            // work.
            default: QWidget::keyPressEvent(e); return;
        }
        if (onArrow) onArrow(dx, dy);
    }

    void focusInEvent(QFocusEvent* e) override {
        // The dotted frame is drawn only with the focus, so the grid has to be painted again.
        update();
        QWidget::focusInEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        update();
        QWidget::focusOutEvent(e);
    }

private:
    int first_;
    int rows_;
    std::vector<COLORREF> colors_;
    int selected_ = -1;
};

// Holds the one selection for both grids. The widgets are children of the dialog, which deletes
// them; the pointers kept here do not own them.
class ColorDialog : public QDialog {
public:
    // The top byte is masked off the colours taken from the request, so that they compare equal to
    // swatches made by rgb().
    explicit ColorDialog(const ColorRequest& request)
        : initial_(request.initialValid ? request.initial & 0x00FFFFFFu : 0) {
        setWindowTitle(QString::fromLatin1(kColorDialogTitle));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        setWindowModality(Qt::ApplicationModal);

        basic_ = new SwatchGrid(0, kBasicRows, this);
        custom_ = new SwatchGrid(kBasicCount, kCustomRows, this);
        for (int i = 0; i < kBasicCount; ++i) basic_->setColor(i, kBasicColors[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 16; ++i) custom_->setColor(kBasicCount + i, request.custom[i] & 0x00FFFFFFu);
        for (SwatchGrid* g : {basic_, custom_}) {
            g->onPick = [this, g](int index) {
                select(index);
                g->setFocus(Qt::MouseFocusReason);
            };
            g->onArrow = [this](int dx, int dy) { step(dx, dy); };
        }

        auto* basicLabel = new QLabel(QStringLiteral("Basic colors:"), this);
        auto* customLabel = new QLabel(QStringLiteral("Custom colors:"), this);
        define_ = new QPushButton(QStringLiteral("Define Custom Colors >>"), this);
        define_->setEnabled(!request.preventFullOpen);
        // Otherwise the button would take Enter over from OK while it has the focus.
        define_->setAutoDefault(false);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        ok->setDefault(true);
        QObject::connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        QObject::connect(define_, &QPushButton::clicked, this, [this] { defineCustom(); });

        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->setSpacing(4);
        layout->addWidget(basicLabel);
        layout->addWidget(basic_);
        layout->addSpacing(4);
        layout->addWidget(customLabel);
        layout->addWidget(custom_);
        layout->addSpacing(6);
        layout->addWidget(define_);
        layout->addSpacing(4);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        layout->addLayout(buttons);
        setTabOrder(basic_, custom_);
        setTabOrder(custom_, define_);
        setTabOrder(define_, ok);
        setTabOrder(ok, cancel);

        // The initial colour, where it is one of the swatches (the first
        // that shows it), starts selected.
        int start = request.initialValid ? indexOf(request.initial & 0x00FFFFFFu) : -1;
        if (start >= 0) select(start);
        // With no match the basic grid gets the focus and nothing is selected; the first arrow key
        // then picks swatch 0.
        gridOf(std::max(start, 0))->setFocus(Qt::OtherFocusReason);
    }

    // What OK confirms: the selected colour, else the initial one (black
    // without one).
    COLORREF chosen() const { return selected_ >= 0 ? colorAt(selected_) : initial_; }

private:
    // An index outside the basic grid is taken as custom, so callers must rule out -1 first.
    SwatchGrid* gridOf(int index) const { return basic_->holds(index) ? basic_ : custom_; }
    COLORREF colorAt(int index) const { return gridOf(index)->color(index); }

    // The lowest index wins: black is found at 47 even when custom swatches are black too.
    int indexOf(COLORREF c) const {
        for (int i = 0; i < kCount; ++i)
            if (colorAt(i) == c) return i;
        return -1;
    }

    void select(int index) {
        selected_ = index;
        basic_->setSelected(index);
        custom_->setSelected(index);
    }

    // Arrow keys: left and right step through the swatches in reading
    // order, up and down a row in the same column through both grids as
    // one, all wrapping around; with nothing selected the first swatch.
    void step(int dx, int dy) {
        int next = 0;
        if (selected_ >= 0) {
            constexpr int rows = kCount / kColumns;
            int row = selected_ / kColumns, column = selected_ % kColumns;
            // kCount is added because the remainder of a negative number is not positive: Left
            // from 0 gives 63. Down from 58 (row 7, column 2) wraps to row 0, so 2.
            if (dx != 0) next = (selected_ + dx + kCount) % kCount;
            else next = ((row + dy + rows) % rows) * kColumns + column;
        }
        select(next);
        gridOf(next)->setFocus(Qt::OtherFocusReason);
    }

    // With the editor allowed: a colour of the user's own making replaces
    // the selected custom colour, or the next one in turn.
    void defineCustom() {
        // Runs a nested loop. Cancel, or an exit signal that rejects the editor, gives an invalid
        // colour and nothing changes.
        QColor c = QColorDialog::getColor(toQColor(chosen()), this, QStringLiteral("Define Custom Color"));
        if (!c.isValid()) return;
        // With a basic swatch selected at the start, the first new colour goes to 48 and the next
        // turn is 49. As the new slot is then selected, defining again at once overwrites it.
        // After slot 63 the turn is back at 48.
        int slot = custom_->holds(selected_) ? selected_ : kBasicCount + nextCustom_;
        nextCustom_ = (slot - kBasicCount + 1) % (kCount - kBasicCount);
        custom_->setColor(slot, toColorRef(c));
        select(slot);
        custom_->setFocus(Qt::OtherFocusReason);
    }

    COLORREF initial_;
    SwatchGrid* basic_ = nullptr;
    SwatchGrid* custom_ = nullptr;
    QPushButton* define_ = nullptr;
    int selected_ = -1;
    // Offset from the first custom swatch, 0 to 15.
    int nextCustom_ = 0;
};

// Centred over the owner, on its screen.
void place(QDialog& dialog, QWindow* owner) {
    dialog.adjustSize();
    QSize size = dialog.frameGeometry().size().expandedTo(dialog.size());
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without a screen the area is just the dialog's own size, which puts it at the origin.
    QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
    QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    QPoint topLeft = centre - QPoint(size.width() / 2, size.height() / 2);
    // right() is the last pixel inside, hence the + 1: in an area 1920 wide from 0, a dialog 300
    // wide goes no further than 1620. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp does not allow; a dialog too wide then starts at the left edge.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height())));
    dialog.move(topLeft);
}

}  // namespace

bool runColorDialog(QWindow* owner, ColorRequest& request) {
    // The owner may be destroyed while the dialog runs; the pointer then turns null and the
    // activation is skipped.
    QPointer<QWindow> activeAfter(owner);
    ColorDialog dialog(request);
    ExitSignalWatch::cancelOnExit(dialog);
    // Creates the native window, so that windowHandle() exists before the dialog is shown and the
    // owner can be set.
    dialog.winId();
    if (owner && dialog.windowHandle()) dialog.windowHandle()->setTransientParent(owner);
    place(dialog, owner);
    bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) request.result = dialog.chosen();
    dialog.hide();
    // The owner is active again, with a window manager or without one.
    if (activeAfter && activeAfter->isVisible()) activeAfter->requestActivate();
    return ok;
}

}  // namespace plat::qt
