#include "controls/vbcolor.h"

#include <QGuiApplication>
#include <QPalette>

namespace vandralis {

namespace {

// The system colour indices of the desktop that have a close palette role.
QPalette::ColorRole roleForSystemIndex(quint32 index)
{
    switch (index) {
    case 0x05: return QPalette::Base;  // window background
    case 0x08: return QPalette::Text;  // window text
    case 0x0D: return QPalette::Highlight;
    case 0x0E: return QPalette::HighlightedText;
    case 0x0F: return QPalette::Button;           // button face
    case 0x10: return QPalette::Dark;             // button shadow
    case 0x11: return QPalette::PlaceholderText;  // grey text
    case 0x12: return QPalette::ButtonText;       // button text
    case 0x14: return QPalette::Light;            // button highlight
    case 0x17: return QPalette::ToolTipText;
    case 0x18: return QPalette::ToolTipBase;
    default: return QPalette::Window;
    }
}

}  // namespace

QColor vbColor(quint32 value)
{
    if (value & 0x80000000u)
        return QGuiApplication::palette().color(QPalette::Active,
                                                roleForSystemIndex(value & 0xFFu));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace vandralis
