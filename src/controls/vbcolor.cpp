#include "controls/vbcolor.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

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

namespace {

// Text reads at a contrast of 4.5:1. Where a colour must be changed to reach it, it is
// changed to reach a little more: the small letters' edges are blended into the background,
// and only few pixels show the text's full colour.
constexpr double kReadable = 4.5;
constexpr double kAim = 5.5;

double luminance(const QColor& c)
{
    const auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// `from` moved the fraction `t` of the way towards `to`, channel by channel.
QColor mixed(const QColor& from, const QColor& to, double t)
{
    const auto channel = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()));
}

}  // namespace

double contrastRatio(const QColor& a, const QColor& b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background)
{
    if (contrastRatio(colour, background) >= kReadable)
        return colour;
    // Mixing with white or black keeps the hue. The contrast grows with the share mixed in:
    // halve the interval until the least share that reaches the aim is found.
    const QColor towards = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    if (contrastRatio(towards, background) < kAim)
        return towards;  // a background no colour of this hue reads on: the best there is
    double low = 0, high = 1;
    for (int step = 0; step < 16; ++step) {
        const double mid = (low + high) / 2;
        (contrastRatio(mixed(colour, towards, mid), background) >= kAim ? high : low) = mid;
    }
    QColor result = mixed(colour, towards, high);
    // Rounded to whole channel values, it may fall a hair short: one more step of 1/255.
    while (contrastRatio(result, background) < kAim && high < 1) {
        high = std::min(1.0, high + 1.0 / 255);
        result = mixed(colour, towards, high);
    }
    return result;
}

QColor vbColor(quint32 value)
{
    if (value & 0x80000000u)
        return QGuiApplication::palette().color(QPalette::Active,
                                                roleForSystemIndex(value & 0xFFu));
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

}  // namespace vandralis
