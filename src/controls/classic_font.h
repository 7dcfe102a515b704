#pragma once

#include <QString>

namespace vandralis {

// The family the controls were designed in, "MS Sans Serif", where it is installed as a
// scalable font; elsewhere the installed sans-serif family closest to it in width (Arial,
// Liberation Sans, Nimbus Sans, Helvetica, DejaVu Sans), or the empty name for the system's
// default. Picking an installed family outright, rather than letting the font system search
// fallbacks for a missing name each time a font is made, keeps that search out of the
// start-up.
QString classicFontFamily();

}  // namespace vandralis
