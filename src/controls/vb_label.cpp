#include "controls/vb_label.h"

#include "controls/twips.h"
#include "controls/vbcolor.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

namespace vandralis {

VbLabel::VbLabel(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption), foreColor_(kColorButtonText), backColor_(kColorButtonFace)
{
    setFocusPolicy(Qt::NoFocus);
    autoSize();
}

void VbLabel::setCaption(const QString& caption)
{
    caption_ = caption;
    autoSize();
    update();
}

void VbLabel::setForeColor(quint32 color)
{
    foreColor_ = color;
    update();
}

void VbLabel::setBackColor(quint32 color)
{
    backColor_ = color;
    update();
}

void VbLabel::setOpaque(bool opaque)
{
    opaque_ = opaque;
    update();
}

bool VbLabel::ownEnabled() const { return !testAttribute(Qt::WA_ForceDisabled); }

QSize VbLabel::textSize() const
{
    // One line, no wrapping, no margins: exactly the text in its font.
    return fontMetrics().size(Qt::TextSingleLine, caption_);
}

QSize VbLabel::sizeHint() const { return textSize(); }

void VbLabel::autoSize()
{
    // Inside a container that is hidden, the label takes its size when it is shown: measuring
    // its text loads the font, which a label nobody sees (a frame's hidden header strip) need
    // not pay for at start-up.
    if (parentWidget() && parentWidget()->isHidden()) {
        sizePending_ = true;
        return;
    }
    sizePending_ = false;
    resize(textSize());
}

void VbLabel::showEvent(QShowEvent* event)
{
    if (sizePending_)
        autoSize();
    QWidget::showEvent(event);
}

void VbLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        autoSize();
}

void VbLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background =
        opaque_ ? vbColor(backColor_) : palette().color(QPalette::Active, QPalette::Window);
    if (opaque_)
        painter.fillRect(rect(), background);
    // A system colour is the palette's, which keeps its own text readable; a fixed colour of
    // the design is made to read on whatever background the palette gives.
    QColor text = palette().color(QPalette::Disabled, QPalette::WindowText);
    if (isEnabled())
        text = foreColor_ & 0x80000000u ? vbColor(foreColor_)
                                        : readableOn(vbColor(foreColor_), background);
    painter.setPen(text);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
}

}  // namespace vandralis
